/*
 * Drives a purchase from a counter: waits for the goods, shows one good's details, posts the order
 * and starts over. item_data ties the steps together: selectData fills it, btnSave buys what it
 * holds, reFresh empties it. initData has to come first, because both the order and the reload use
 * counter_id. The goods themselves live in CounterShopItemGrid, which CounterOpener::LoadItems
 * fills.
 */
#include "trade/counters/counter_buy_setting.h"

#include "core/dialogs/popup.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/host/lumivale_util.h"
#include "core/state/base_data.h"
#include "inventory/items/item_tooltip_panel.h"
#include "scene/walking/player_controler.h"
#include "trade/counters/counter_opener.h"
#include "trade/counters/counter_shop_item_grid.h"
#include "trade/shops/shop_dialogs.h"
#include "trade/trade_requests.h"

namespace lumivale {

using namespace InventorySystem;

namespace {

void put(const engine::Ref<ui::Text>& label, const std::string& text) {
  if (ui::Text* t = label.get()) t->setText(text);
}

// An empty amount counts as 1 and is written so first.
void emptyIsOne(const engine::Ref<ui::InputField>& field) {
  if (ui::InputField* f = field.get(); f && f->text().empty()) f->setText("1");
}

}  // namespace

void CounterBuySetting::Awake() { ClaimSingleInstance(Instance, this); }

// Only the registered panel clears Instance, so destroying a second one leaves the registered
// panel reachable.
void CounterBuySetting::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void CounterBuySetting::initData(int32_t counterId) {
  counter_id = counterId;
  StartCoroutine(initSelectData());
}

// The grid may not exist yet or may still be empty, so the wait looks it up on each check and
// again before picking the first good.
engine::Task CounterBuySetting::initSelectData() {
  co_await engine::until([] {
    const CounterShopItemGrid* grid = CounterShopItemGrid::Instance.get();
    return grid && grid->CurrentItemDataSum() > 0;
  });
  if (CounterShopItemGrid* grid = CounterShopItemGrid::Instance.get()) selectData(grid->allItemData.at(0).second);
}

void CounterBuySetting::selectData(const ItemData& good) {
  // Stored before the null check: an entry without a record leaves the old texts but makes btnSave
  // refuse.
  item_data = good;
  const ProdutItem* item = good.proItem.get();
  if (!item) return;
  put(nameText, item->name);
  put(typeText, ProdutItem::getType(item->category_id));
  put(Text_Date, item->make_date.empty() ? std::string() : dayOf(item->make_date));
  // The wear as the goods tooltip shows it.
  put(Text_Duration, std::to_string(item->duration / 100) + "/" + std::to_string(item->max_duration / 100));
  put(goldText, std::to_string(item->price_gold));
  put(moneyText, std::to_string(item->price_money));
  put(Text_Sex, item->getProperty());
  put(DescriptionText, item->description);
}

void CounterBuySetting::btnSave() {
  const ProdutItem* item = item_data.proItem.get();
  if (!item || item->item_id <= 0) {
    ResultTips::ShowToastUI(kNoSelection, nullptr, RichText::HexColor::White);
    return;
  }
  emptyIsOne(input_num);
  // A blank field was just filled with 1; the fallback covers text that yields no amount.
  const int32_t amount = fieldAmount(input_num).value_or(1);
  // A value here is the refusal text to show; no value means the purchase went through. Either way
  // reFresh follows, so a refused order drops the selection too.
  const auto refusal = PostForRefusal("/invoke/shop/buy", {{"Token", BaseData::uuid},
                                                          {"counter_id", counter_id},
                                                          {"item_id", item->item_id},
                                                          {"amount", amount}});
  ResultTips::ShowToastUI(refusal ? *refusal : std::string(kBought), nullptr, RichText::HexColor::White);
  reFresh();
}

void CounterBuySetting::reFresh() {
  // A good sold out must not stay selected: the next selection comes from the reloaded goods.
  item_data = ItemData{};
  if (CounterShopItemGrid* grid = CounterShopItemGrid::Instance.get()) {
    grid->ClearPanle();
    grid->allItemData.clear();
    grid->ShowItems(1);
  }
  // Must come after the grid is emptied and before the new starts: an old wait would otherwise go
  // on beside the new one, and a later stop would end the reload as well.
  StopAllCoroutines();
  if (CounterOpener* opener = CounterOpener::Instance.get()) StartCoroutine(opener->LoadItems(counter_id, false));
  StartCoroutine(initSelectData());
}

void CounterBuySetting::closeModel() {
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
  else engine::GameObject::Destroy(&gameObject());
  // Undoes the hiding done by CounterOpener::openModel when the counter was tapped.
  CounterOpener::showRoomInterface(0);
  SelfPlayerController::enablePlayer();
}

void CounterBuySetting::reMindNum() {
  // A blank field becomes 1 first, so the step down has a number to start from.
  emptyIsOne(input_num);
  AmountDown(input_num);
}

void CounterBuySetting::addNum() {
  emptyIsOne(input_num);
  AmountUp(input_num, kMaxAmount);
}

void CounterBuySetting::onValuaChange() { AmountTyped(input_num, kMaxAmount, false); }

void CounterBuySetting::editBuynum() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "CounterBuySetting", "buynum", "int", input_num.get() ? input_num->text() : std::string());
}

}  // namespace lumivale
