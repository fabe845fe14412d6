/*
 * Shows one item in a counter cell and sends a tap to the panel that matches the cell's role, held
 * in itemNum. A panel that is not open is skipped.
 */
#include "trade/counters/counter_sell_item.h"

#include "trade/counters/counter_buy_setting.h"
#include "trade/counters/counter_price_setting.h"
#include "trade/counters/counter_setting.h"
#include "trade/counters/counter_tool_tip_setting.h"

namespace lumivale::InventorySystem {

void CounterSellItem::SetItem(const ProdutItemPtr& it) {
  if (!it) return;
  ItemData entry = BuildSaleItemData(it);
  // Built from gold and money: 3 and 50 give "3金 50铜".
  entry.tooltip.price = std::to_string(it->gold) + "金 " + std::to_string(it->money) + "铜";
  showRow(entry, it);
}

void CounterSellItem::OnPointerClick(ui::PointerEventData&) {
  if (IsNull()) return;
  switch (itemNum) {
    case kStock:
      if (CounterSetting* panel = CounterSetting::Instance.get()) panel->openPriceDialog(itemData);
      break;
    case kOwnGoods:
      // The stock tooltip goes first, so the two tooltips are not open together.
      if (CounterToolTipSetting* stock = CounterToolTipSetting::Instance.get()) stock->Hide();
      if (CounterToolTipSetting1* tip = CounterToolTipSetting1::Instance.get()) {
        // The texts are set before the tooltip appears, so it does not show the previous good.
        tip->SetToolTip(displayData, itemData);
        tip->Show({0, 0});
      }
      break;
    case kBuyerGoods:
      if (CounterBuySetting* buyer = CounterBuySetting::Instance.get()) buyer->selectData(itemData);
      break;
    default:
      break;
  }
}

}  // namespace lumivale::InventorySystem
