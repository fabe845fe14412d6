/*
 * Copies a fetched clothes entry into its shop cell and serves the try-on and purchase buttons
 * from that copy.
 */
#include "trade/shops/cloth_res_item.h"

#include "trade/shops/buy_res_controoler.h"
#include "trade/shops/cloth_shop_manager.h"

namespace lumivale::InventorySystem {

void ClothResItem::SetItem(const ClothItemData& data) {
  itemid = data.itemid;
  showPicture(data.sprite);
  proItems = data.proItems;
  description = data.description;
  showGoods(data.prodName, data.gold, data.money);
  joinParentGroup();
}

void ClothResItem::tryPro() {
  ClothShopManager* room = ClothShopManager::Instance.get();
  if (!room) return;
  for (const auto& item : proItems)
    if (item) room->AddElement(item->toJson().dump());
}

// Fills a dialog that is already open and does nothing without one. The -1 lies outside the range
// initData shows as a discount.
void ClothResItem::buy() {
  if (BuyResControoler* dialog = BuyResControoler::Instance.get())
    dialog->initData(itemid, name, gold, money, 1, ResType::ClothRes, 1, description, -1);
}

}  // namespace lumivale::InventorySystem
