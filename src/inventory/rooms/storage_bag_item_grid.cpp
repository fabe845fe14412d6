/*
 * Steps through the locker's contents a page at a time; pages count from 1, and a step past the
 * first or last page is ignored rather than wrapped round.
 */
#include "inventory/rooms/storage_bag_item_grid.h"

#include <algorithm>

#include "core/dialogs/single_instance.h"
#include "inventory/rooms/storage_item.h"

namespace lumivale::InventorySystem {

void StorageBagItemGrid::Awake() { ClaimSingleInstance(Instance, this); }

void StorageBagItemGrid::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void StorageBagItemGrid::Start() {
  if (Instance.get() == this) ShowItems(page);
}

void StorageBagItemGrid::NextPage() {
  if (page < pages()) ShowItems(page + 1);
}

void StorageBagItemGrid::PrevPage() {
  if (page > 1) ShowItems(page - 1);
}

}  // namespace lumivale::InventorySystem
