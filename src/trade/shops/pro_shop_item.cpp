/*
 * Fills one goods cell from a record and hands the same goods to the purchase dialog, using the
 * values SetItem left in the cell.
 */
#include "trade/shops/pro_shop_item.h"

#include "trade/shops/buy_res_controoler.h"
#include "trade/shops/pro_shop_item_grid.h"

namespace lumivale::InventorySystem {

void ProShopItem::SetItem(const GoodsItemData& data) {
  itemid = data.goods_id;
  dataID = data.goods_id;
  showPicture(data.sprite);
  description = data.description;
  batch = data.batch;
  showGoods(data.goodsName, data.gold, data.money);
  // An old price of 0, or one equal to the present price, hides both label and line: 10 against 8
  // shows them, 8 against 8 does not.
  const bool cheaper = data.ogold > 0 && data.ogold != data.gold;
  putLabel(ogold_text, cheaper ? std::to_string(data.ogold) + "金/" + data.unit : std::string());
  if (engine::GameObject* line = lineImg.get()) line->SetActive(cheaper);
  putLabel(gold_text, std::to_string(data.gold) + "金/" + data.unit);
  joinParentGroup();
}

void ProShopItem::buy() {
  BuyResControoler* dialog = BuyResControoler::Instance.get();
  if (!dialog) return;
  const ProShopItemGrid* grid = _scroller.get();
  dialog->initData(std::to_string(itemid), name, gold, money, 1, ResType::PropRes, batch, description,
                   grid ? grid->GetDiscount() : -1.0f);
}

}  // namespace lumivale::InventorySystem
