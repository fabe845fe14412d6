#pragma once
// trade/mall: the clothing mall of player-made products in the clothes shop, and its purchase and
// gift dialogs. It may include core, the records, inventory's cells and trade/shops.
//
// One product of the clothing mall: its picture, name, total and remaining amount, maker and
// prices; it tries the whole product on the fitting room's figure, opens the purchase dialog or
// the gift dialog.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/produt_item.h"
#include "engine/game_object.h"
#include "trade/shops/goods_cell.h"
#include "trade/shops/shop_records.h"

namespace lumivale::InventorySystem {

class ShopItem : public GoodsCell {
 public:
  // The object whose popup opener opens the gift dialog; the cell's own opens the purchase dialog.
  engine::Ref<engine::GameObject> give_panel;
  int32_t itemid = 0;
  std::vector<ProdutItemPtr> proItems;
  engine::Ref<ui::Text> num_text, remindnum_text, author_text;
  // How many are left, kept as a number: purchases never read it back from the label.
  int32_t remindNum = 0;

  using ItemBase::SetItem;
  void SetItem(const ClothItemData& data);
  // The product's picture, once it has come (the product is shown before it).
  void showProductPicture(const std::shared_ptr<ui::Sprite>& picture) { showPicture(picture); }
  void tryPro();
  void buy();
  void give();
  void Clear() override;

 protected:
  void OnStart() override { GoodsCell::OnStart(); }
};

}  // namespace lumivale::InventorySystem
