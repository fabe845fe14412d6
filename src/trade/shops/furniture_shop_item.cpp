/*
 * Carries one furniture design from its record into a cell, then hands the kept values, not the
 * label texts, to the purchase dialog; without a dialog instance, buying does nothing.
 */
#include "trade/shops/furniture_shop_item.h"

#include "trade/shops/buy_res_controoler.h"

namespace lumivale::InventorySystem {

void FurnitureShopItem::SetItem(const GoodsItemData& data) {
  itemid = data.goods_id;
  dataID = data.goods_id;
  showPicture(data.sprite);
  description = data.description;
  showGoods(data.goodsName, data.gold, data.money);
  joinParentGroup();
}

void FurnitureShopItem::buy() {
  if (BuyResControoler* dialog = BuyResControoler::Instance.get())
    dialog->initData(std::to_string(itemid), name, gold, money, 1, ResType::FurnitureRes, 1, description, -1);
}

}  // namespace lumivale::InventorySystem
