/*
 * Ties the mahjong table into the program: registers its two openers by name and its templates,
 * then fills the shared tap and confirm slots with handlers that look up the live opener or
 * manager when called, doing nothing without one.
 */
#include "games/mahjong/register_mahjong.h"

#include "commands/confirm_events.h"
#include "engine/component_registry.h"
#include "games/mahjong/mj_manager.h"
#include "games/mahjong/mj_opener.h"
#include "scene/walking/tap_openers.h"

namespace lumivale {

void registerMahjong() {
  engine::ComponentRegistry::Register<MaJiangGameOpener>("MaJiangGameOpener");
  engine::ComponentRegistry::Register<MaJiangBaseOpener>("MaJiangBaseOpener");
  RegisterMahjongTemplates();
  TapOpeners::slots().enterMaJiangTable = [](engine::GameObject& table) {
    if (MaJiangGameOpener* opener = MaJiangGameOpener::Instance.get()) opener->enterGameTable(table);
  };
  ConfirmEventSlots::slots().quitMaJGame = [](const std::any&) {
    if (MahJong::MaJiangManager* m = MahJong::MaJiangManager::live()) m->leaveGame();
  };
}

}  // namespace lumivale
