#pragma once
// One goods of the props shop: its picture, name, price per unit and, for goods cheaper than
// before, the old price struck through; its buy control hands it to the purchase dialog with the
// discount the server reported.

#include <cstdint>
#include <string>

#include "engine/game_object.h"
#include "trade/shops/goods_cell.h"
#include "trade/shops/shop_records.h"

namespace lumivale::InventorySystem {

class ProShopItemGrid;

class ProShopItem : public GoodsCell {
 public:
  int32_t itemid = 0;
  int32_t batch = 0;
  std::string description;
  engine::Ref<ui::Text> ogold_text;
  engine::Ref<engine::GameObject> lineImg;
  engine::Ref<ProShopItemGrid> _scroller;

  using ItemBase::SetItem;
  void SetItem(const GoodsItemData& data);
  // Fills the purchase dialog when it is open.
  void buy();

 protected:
  void OnStart() override { GoodsCell::OnStart(); }
};

}  // namespace lumivale::InventorySystem
