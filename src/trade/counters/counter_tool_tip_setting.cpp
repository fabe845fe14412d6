/*
 * Runs the two tooltips of a counter's owner. SetToolTip fills the texts and keeps the entry, and
 * the tooltip's control later acts on that kept entry: dress hands it to the price dialog, while
 * takeOff asks the server first and then moves the item from the goods to the stock.
 */
#include "trade/counters/counter_tool_tip_setting.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/state/base_data.h"
#include "trade/counters/counter_inv_item_grid.h"
#include "trade/counters/counter_setting.h"
#include "trade/counters/counter_shop_item_grid.h"
#include "trade/trade_requests.h"

namespace lumivale::InventorySystem {

void CounterToolTipSetting::Awake() { ClaimSingleInstance(Instance, this); }

void CounterToolTipSetting::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void CounterToolTipSetting::SetToolTip(const TooltipData& data, const ItemData& entry) {
  fillTexts(data, true);
  itemData = entry;
}

void CounterToolTipSetting::dress() {
  if (!CounterInvItemGrid::Instance.get()) return;
  if (CounterSetting* panel = CounterSetting::Instance.get()) panel->openPriceDialog(itemData);
  Hide();
}

void CounterToolTipSetting1::Awake() { ClaimSingleInstance(Instance, this); }

void CounterToolTipSetting1::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void CounterToolTipSetting1::SetToolTip(const TooltipData& data, const ItemData& entry) {
  fillTexts(data, false);
  itemData = entry;
}

// The tap position is ignored; moving the panel to the last sibling draws it over its neighbours.
void CounterToolTipSetting1::Show(glm::vec2) {
  engine::GameObject* panel = toolTip.get();
  if (!panel) return;
  panel->SetActive(true);
  panel->SetAsLastSibling();
}

void CounterToolTipSetting1::takeOff() {
  // Copied first, so the request and both list updates concern the same entry.
  const ItemData entry = itemData;
  // A returned text is a refusal: it is shown and both lists stay unchanged.
  if (auto refusal = PostForRefusal("/invoke/item/counter_remove", {{"Token", BaseData::uuid}, {"item_id", entry.id}})) {
    ResultTips::ShowToastUI(kRefused + *refusal, nullptr, RichText::HexColor::White);
    return;
  }
  if (CounterInvItemGrid* stock = CounterInvItemGrid::Instance.get()) stock->addItem(entry.proItem);
  if (CounterShopItemGrid* grid = CounterShopItemGrid::Instance.get()) {
    grid->RemoveItem(entry.id);
    grid->ShowItems(1);
    Hide();
  }
}

}  // namespace lumivale::InventorySystem
