/*
 * Hooks selling into the program in one call: panel templates and keyboard fields, the bag's sell
 * slots, the panel's opener.
 */
#include "trade/selling/register_selling.h"

#include "scene/menus/room_view.h"
#include "trade/selling/sell_grids.h"
#include "trade/selling/to_sell_controller.h"

namespace lumivale {

void registerSelling() {
  ToSellController::Register();
  InventorySystem::RegisterSellSlots();
  RegisterPanelOpener<GoToSellController>("GoToSellController", &GoToSellController::toSellScene);
}

}  // namespace lumivale
