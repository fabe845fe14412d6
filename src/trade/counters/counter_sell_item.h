#pragma once
// A cell of a counter's lists, by its role (`itemNum`, from the cell template): 0 a row of the
// owner's stock list, whose tap opens the price dialog; 1 a goods cell of the owner's panel, whose
// tap shows the goods tooltip; 2 a goods cell of a buyer's panel, whose tap selects the good.

#include "core/records/produt_item.h"
#include "engine/object.h"
#include "inventory/items/listed_item_cell.h"

namespace lumivale::InventorySystem {

class CounterInvItemGrid;

class CounterSellItem : public ListedItemCell {
 public:
  enum Role : int32_t { kStock = 0, kOwnGoods = 1, kBuyerGoods = 2 };

  engine::Ref<CounterInvItemGrid> scroller;

  using ItemBase::SetItem;
  // A stock row of this record: priced with the item's own gold and copper.
  void SetItem(const ProdutItemPtr& it);

  void OnStart() override {}
  void OnPointerClick(ui::PointerEventData& eventData) override;
};

}  // namespace lumivale::InventorySystem
