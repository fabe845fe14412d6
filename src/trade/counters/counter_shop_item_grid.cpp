/*
 * Shows the current page of a counter's goods when the scene starts it, only in the grid holding
 * Instance.
 */
#include "trade/counters/counter_shop_item_grid.h"

#include "core/dialogs/single_instance.h"

namespace lumivale::InventorySystem {

void CounterShopItemGrid::Awake() { ClaimSingleInstance(Instance, this); }

void CounterShopItemGrid::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void CounterShopItemGrid::Start() {
  if (Instance.get() == this) ShowItems(page);
}

}  // namespace lumivale::InventorySystem
