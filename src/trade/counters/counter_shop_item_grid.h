#pragma once
// A counter's goods: the eight cells of the owner's or the buyer's panel, the first page of the
// goods in the order the counter list gave them.

#include "engine/object.h"
#include "inventory/items/item_page_grid.h"
#include "trade/counters/counter_sell_item.h"

namespace lumivale::InventorySystem {

class CounterShopItemGrid : public ItemPageGrid<CounterSellItem> {
 public:
  static constexpr size_t kCapacity = 30;
  static inline engine::Ref<CounterShopItemGrid> Instance;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace lumivale::InventorySystem
