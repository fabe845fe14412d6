#pragma once
// One furniture design of the furniture shop: picture, name, gold and copper prices; its buy
// control hands it to the purchase dialog, always with the amount row and without a discount.

#include <cstdint>
#include <string>

#include "trade/shops/goods_cell.h"
#include "trade/shops/shop_records.h"

namespace lumivale::InventorySystem {

class FurnitureShopItemGrid;

class FurnitureShopItem : public GoodsCell {
 public:
  int32_t itemid = 0;
  std::string description;
  engine::Ref<FurnitureShopItemGrid> _scroller;

  using ItemBase::SetItem;
  void SetItem(const GoodsItemData& data);
  void buy();

 protected:
  void OnStart() override {}
};

}  // namespace lumivale::InventorySystem
