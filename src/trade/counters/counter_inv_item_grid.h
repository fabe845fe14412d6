#pragma once
// The owner's stock list beside a counter: one row per unbound item in the bag. A tap on a row
// prices the item onto the counter; an item put on the counter leaves the list, one taken off comes
// back at its end. A second load replaces the list.

#include <cstdint>

#include "engine/object.h"
#include "engine/task.h"
#include "inventory/items/item_row_list.h"
#include "trade/counters/counter_sell_item.h"

namespace lumivale::InventorySystem {

class CounterInvItemGrid : public ItemRowList<CounterSellItem> {
 public:
  static inline engine::Ref<CounterInvItemGrid> Instance;

  // Loads the bag again (status 2) in place of what the list holds.
  void ShowItems();
  engine::Task LoadItems(int32_t status);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void madeRow(CounterSellItem& row, const ProdutItemPtr& item) override;
};

}  // namespace lumivale::InventorySystem
