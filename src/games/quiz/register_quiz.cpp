/*
 * Connects the quiz to the room: it names the opener components, registers the templates and fills
 * the callbacks for a table tap and a confirmed quit. Both callbacks look up the live instance
 * when called and do nothing without one.
 */
#include "games/quiz/register_quiz.h"

#include "commands/confirm_events.h"
#include "engine/component_registry.h"
#include "games/quiz/quiz_table.h"
#include "scene/walking/tap_openers.h"

namespace lumivale {

void registerQuiz() {
  engine::ComponentRegistry::Register<AnswerGameOpener>("AnswerGameOpener");
  engine::ComponentRegistry::Register<AnswerPanelOpener>("AnswerPanelOpener");
  engine::ComponentRegistry::Register<AnswerScoreOpener>("AnswerScoreOpener");
  RegisterQuizTemplates();
  TapOpeners::slots().enterAnswerTable = [](engine::GameObject& table) {
    if (AnswerGameOpener* opener = AnswerGameOpener::Instance.get()) opener->enterGameTable(table);
  };
  ConfirmEventSlots::slots().quitAnswerGame = [](const std::any&) {
    if (AnswerGameSetting* panel = AnswerGameSetting::Instance.get()) panel->quitGame();
  };
}

}  // namespace lumivale
