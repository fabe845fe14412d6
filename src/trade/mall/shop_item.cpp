/*
 * Fills one mall cell from a product record and hands that product on to the fitting room or to a
 * purchase or gift dialog. SetItem must run first, since the dialogs take their prices and limit
 * from what it stored; Clear brings the cell back to the empty state.
 */
#include "trade/mall/shop_item.h"

#include "scene/menus/room_view.h"
#include "trade/mall/buy_inventory_controoler.h"
#include "trade/mall/give_inventory_controller.h"
#include "trade/shops/cloth_shop_manager.h"

namespace lumivale::InventorySystem {

void ShopItem::SetItem(const ClothItemData& data) {
  itemid = data.id;
  dataID = data.id;
  showPicture(data.sprite);
  proItems = data.proItems;
  remindNum = data.remindNum;
  showGoods(data.prodName, data.gold, data.money);
  putLabel(num_text, std::to_string(data.num));
  putLabel(remindnum_text, std::to_string(data.remindNum));
  putLabel(author_text, data.authorName);
}

void ShopItem::tryPro() {
  ClothShopManager* room = ClothShopManager::Instance.get();
  if (!room) return;
  for (const auto& item : proItems)
    if (item) room->AddElement(item->toJson().dump());
}

void ShopItem::buy() {
  if (itemid == 0) return;  // no product shown
  // A dialog already open is reused and refilled. Instance is read again after opening, so a panel
  // that did not come up is skipped.
  if (!BuyInventoryControoler::Instance.get()) OpenPanelPopup(gameObject(), BuyInventoryControoler::kPanel);
  if (BuyInventoryControoler* dialog = BuyInventoryControoler::Instance.get())
    dialog->initData(itemid, name, gold, money, 1, remindNum, proItems);
}

void ShopItem::give() {
  if (itemid == 0) return;
  // Without a give_panel the cell itself serves as the opener.
  engine::GameObject* holder = give_panel.get() ? give_panel.get() : &gameObject();
  if (!GiveInventoryController::Instance.get()) OpenPanelPopup(*holder, GiveInventoryController::kPanel);
  if (GiveInventoryController* dialog = GiveInventoryController::Instance.get())
    dialog->initData(itemid, name, gold, money, 1, remindNum);
}

void ShopItem::Clear() {
  GoodsCell::Clear();
  // Zero marks the cell as empty, which makes buy and give return at once.
  itemid = 0;
  proItems.clear();
  remindNum = 0;
}

}  // namespace lumivale::InventorySystem
