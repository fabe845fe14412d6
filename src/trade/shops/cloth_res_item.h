#pragma once
// One system clothes entry of the clothes shop: picture, name, gold and copper prices; it tries its
// items on the fitting room's figure (a system entry has none) and hands itself to the purchase
// dialog, with the amount row and without a discount.

#include <cstdint>
#include <string>
#include <vector>

#include "trade/shops/goods_cell.h"
#include "trade/shops/shop_records.h"

namespace lumivale::InventorySystem {

class ClothResItemGrid;

class ClothResItem : public GoodsCell {
 public:
  std::string itemid;
  std::vector<ProdutItemPtr> proItems;
  std::string description;
  engine::Ref<ClothResItemGrid> _scroller;

  using ItemBase::SetItem;
  void SetItem(const ClothItemData& data);
  void tryPro();
  void buy();

 protected:
  void OnStart() override { GoodsCell::OnStart(); }
};

}  // namespace lumivale::InventorySystem
