/*
 * Makes the draw-and-guess components known to the engine by name and fills two shared slots,
 * through which a tap on a table opens the game and a confirmed question quits it.
 */
#include "games/draw/register_draw.h"

#include "commands/confirm_events.h"
#include "engine/component_registry.h"
#include "games/draw/draw_canvas.h"
#include "games/draw/draw_game_panels.h"
#include "games/draw/draw_guess_opener.h"
#include "scene/walking/tap_openers.h"

namespace lumivale {

void registerDrawGuess() {
  engine::ComponentRegistry::Register<DrawGuessOpener>("DrawGuessOpener");
  engine::ComponentRegistry::Register<DrawScoreOpener>("DrawScoreOpener");
  RegisterDrawGamePanels();
  Tracewood::SketchAndFill::Logic::RegisterDrawCanvas();
  // The opener is looked up at each tap, so with none alive the tap does nothing.
  TapOpeners::slots().enterDrawGuessTable = [](engine::GameObject& table) {
    if (DrawGuessOpener* opener = DrawGuessOpener::Instance.get()) opener->enterGameTable(table);
  };
  ConfirmEventSlots::slots().quitDrawGame = [](const std::any&) {
    if (DrawGuessOpener* opener = DrawGuessOpener::Instance.get()) opener->confirmQuite();
  };
}

}  // namespace lumivale
