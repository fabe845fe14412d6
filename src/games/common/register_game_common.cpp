/*
 * Registers the shared components and popups of the table games and fills the hooks through which
 * the avatar menu, the server commands and the ranking tap reach them. The opening hooks look up
 * the opener's `Instance` at the moment of the call, so they can be set before an opener exists
 * and do nothing while there is none.
 */
#include "games/common/register_game_common.h"

#include "commands/command_effects.h"
#include "engine/component_registry.h"
#include "games/common/finger.h"
#include "games/common/game_ranking.h"
#include "games/common/game_table_status.h"
#include "scene/decorations/caiquan_bar.h"
#include "scene/menus/interaction_menu_slots.h"
#include "scene/walking/tap_openers.h"

namespace lumivale {

namespace {

void registerFinger() {
  engine::ComponentRegistry::Register<FingerOpener>("FingerOpener");
  FingerCtrl::RegisterPanel();
  InteractionMenuSlots::openFinger() = [](int32_t userId) {
    if (FingerOpener* opener = FingerOpener::Instance.get()) opener->OpenFinger(userId);
  };
  CommandEffects& effects = CommandEffects::slots();
  // Reports whether an opener was there to take the challenge, which the menu's hook above does
  // not.
  effects.openFinger = [](int32_t challengerId) {
    FingerOpener* opener = FingerOpener::Instance.get();
    if (opener) opener->OpenFinger(challengerId);
    return opener != nullptr;
  };
  effects.showFinger = [](engine::GameObject& avatar, int32_t finger) {
    if (auto* bar = avatar.GetComponent<CaiquanBar>()) bar->initPointGo(finger);
  };
}

void registerRanking() {
  engine::ComponentRegistry::Register<GameRankingOpener>("GameRankingOpener");
  GameRankingManager::RegisterPanel();
  TapOpeners::slots().openGameRanking = [] {
    if (GameRankingOpener* opener = GameRankingOpener::Instance.get()) opener->openPanel();
  };
}

}  // namespace

void registerGameCommon() {
  GameTableStatus::RegisterComponent();
  registerFinger();
  registerRanking();
}

}  // namespace lumivale
