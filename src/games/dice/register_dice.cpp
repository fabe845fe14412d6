/*
 * Makes the dice table reachable: registers the opener component and the popup template, then
 * fills the table-tap and quit-confirmation slots with handlers that look up the live instance and
 * do nothing without one.
 */
#include "games/dice/register_dice.h"

#include "commands/confirm_events.h"
#include "engine/component_registry.h"
#include "games/dice/dice_table.h"
#include "scene/walking/tap_openers.h"

namespace lumivale {

void registerDice() {
  engine::ComponentRegistry::Register<DiceGameOpener>("DiceGameOpener");
  RegisterDiceTemplates();
  TapOpeners::slots().enterDiceTable = [](engine::GameObject& table) {
    if (DiceGameOpener* opener = DiceGameOpener::Instance.get()) opener->enterGameTable(table);
  };
  ConfirmEventSlots::slots().quitDiceGame = [](const std::any&) {
    if (DiceGameManager* table = DiceGameManager::Instance.get()) table->quitDiceGame();
  };
}

}  // namespace lumivale
