/*
 * Opens the furniture picker's popup unless a picker is already live, registering its panel before
 * opening it by name; the static slot holds one claimed opener until that one is destroyed.
 */
#include "inventory/rooms/room_item_opener.h"

#include "core/dialogs/single_instance.h"
#include "inventory/rooms/room_item_grid.h"
#include "scene/menus/room_view.h"

namespace lumivale::InventorySystem {

void RoomItemOpener::Awake() { ClaimSingleInstance(Instance, this); }

void RoomItemOpener::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void RoomItemOpener::openPanel() {
  if (RoomItemGrid::Instance.get()) return;
  RoomItemGrid::RegisterPanels();
  OpenPanelPopup(gameObject(), RoomItemGrid::kPanel);
}

}  // namespace lumivale::InventorySystem
