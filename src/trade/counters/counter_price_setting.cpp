/*
 * Prices a stock entry and moves it onto the counter. initData keeps the counter and shows the
 * entry; btnSave checks the input and passes on to addItem, which asks the server. The open goods
 * grid and stock list change only after the server accepts.
 */
#include "trade/counters/counter_price_setting.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/state/base_data.h"
#include "trade/trade_requests.h"
#include "trade/counters/counter_inv_item_grid.h"
#include "trade/counters/counter_shop_item_grid.h"
#include "trade/sale_price.h"

namespace lumivale {

using namespace InventorySystem;

namespace {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

}  // namespace

void CounterPriceSetting::Awake() { ClaimSingleInstance(Instance, this); }

void CounterPriceSetting::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void CounterPriceSetting::initData(int32_t counterId, const ItemData& entry) {
  counter_id = counterId;
  show(entry);
}

void CounterPriceSetting::btnSave() {
  // The item keeps its old prices until both new ones pass.
  const auto price = readPrice();
  if (!price) return;
  // With 29 goods the item still goes on, with 30 it is refused and the dialog stays open. Without
  // an open grid this check is skipped.
  if (CounterShopItemGrid* grid = CounterShopItemGrid::Instance.get(); grid && grid->CurrentItemDataSum() >= CounterShopItemGrid::kCapacity) {
    toast(kFull);
    return;
  }
  PutSalePrice(itemData, *price);
  addItem();
  // Closes after a refusal too; the toast from addItem tells the reason.
  close();
}

void CounterPriceSetting::addItem() {
  // A copy of its own keeps the entry and its record alive while the lists below change.
  const ItemData entry = itemData;
  const ProdutItem* item = entry.proItem.get();
  if (!item) return;
  if (auto refusal = PostForRefusal("/invoke/item/counter_commission",
                                    {{"Token", BaseData::uuid}, {"counter_id", counter_id}, {"item_id", item->item_id},
                                     {"gold", item->price_gold}, {"money", item->price_money}})) {
    toast(kRefused + *refusal);
    return;
  }
  if (CounterShopItemGrid* grid = CounterShopItemGrid::Instance.get()) {
    grid->AddItem(entry);
    grid->ShowItems(1);
  }
  // Last, since a refusal returns earlier and must leave the item in the stock.
  if (CounterInvItemGrid* stock = CounterInvItemGrid::Instance.get()) stock->removeItem(entry.id);
}

}  // namespace lumivale
