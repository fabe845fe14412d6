/*
 * Leads the user from a fishing spot to a cast: the start popup asks for the baits, then opens the
 * bait choice, or the shop when there are none. Both of those show their lists through
 * FishCellPages, whose cells pass a tap back to whichever popup is open. The seat id travels
 * along, from the opener to FishGameBegin and on to FishGameChose, which sends it with the chosen
 * bait. Popups find each other through their Instance, so a popup has to be opened before it is
 * filled, and each step is skipped when the Instance is null.
 */
#include "farm/activities/fishing/fish_popups.h"

#include <algorithm>

#include "core/host/lumivale_util.h"
#include "farm/activities/activity_parts.h"
#include "farm/activities/fishing/fish_explore.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"

namespace lumivale {

namespace {

constexpr int kCells = 6;

// A cell of the 3 × 2 grid: picture, name and (optionally) count.
FishItem* MakeCell(engine::GameObject& parent, int i, bool withAmount) {
  // Column is i % 3 and row is i / 3, so cell 4 sits in column 1 of row 1, at x = 0, y = -110.
  const glm::vec2 at{-260.f + static_cast<float>(i % 3) * 260.f, 150.f - static_cast<float>(i / 3) * 260.f};
  engine::GameObject* object = ui::Widgets::Object(&parent, "Item" + std::to_string(i), {230, 230}, at);
  object->AddComponent<ui::Image>();
  auto* cell = object->AddComponent<FishItem>();
  cell->spImg = activity::Picture(*object, "spImg", {140, 140}, {0, 25});
  cell->nameText = activity::Plain(*object, "nameText", {220, 40}, {0, -75}, 26);
  // Without a count amountText stays null, which show() and clear() pass over.
  if (withAmount) cell->amountText = activity::Plain(*object, "amountText", {80, 36}, {70, 80}, 24);
  engine::Ref<FishItem> ref = cell;
  activity::ButtonOn(*object)->onClick.AddListener([ref] {
    if (FishItem* c = ref.get()) c->pressed();
  });
  return cell;
}

// T must offer prevPage and nextPage, and `pages` should be that panel's own list, since its label
// is set here and written by FishCellPages.
template <class T>
void MakePageButtons(engine::GameObject& root, T* panel, FishCellPages& pages) {
  activity::PanelButton(root, "BtnPrev", "上一页", {-300, -180}, panel, &T::prevPage, {160, 70});
  activity::PanelButton(root, "BtnNext", "下一页", {300, -180}, panel, &T::nextPage, {160, 70});
  pages.pageText = activity::Plain(root, "pageText", {200, 50}, {0, -180});
}

std::string decimal(int64_t v) { return std::to_string(v); }

}  // namespace

// ---- cells ----

void FishItem::show(const FishItemData& data) {
  itemData = data;
  if (ui::Text* t = nameText.get()) t->setText(data.name);
  if (ui::Text* t = amountText.get()) t->setText(decimal(data.amount));
  if (ui::Image* image = spImg.get()) image->sprite = fishing::propPicture(data.sp_id);
}

// Dropping the record is what makes a blank cell ignore taps; the texts and picture only make it
// look empty.
void FishItem::clear() {
  itemData.reset();
  if (ui::Text* t = nameText.get()) t->setText("");
  if (ui::Text* t = amountText.get()) t->setText("");
  if (ui::Image* image = spImg.get()) image->sprite = fishing::emptyPicture();
}

void FishItem::pressed() {
  if (!itemData) return;
  // A copy, so the record stays valid while the handler closes popups or redraws this cell.
  const FishItemData data = *itemData;
  // The shop is asked first, so while it is open a tap goes to it even if the bait choice is open
  // too.
  if (FishGameBuy* shop = FishGameBuy::Instance.get()) return shop->selectItem(data);
  if (FishGameChose* chose = FishGameChose::Instance.get()) chose->press(data);
}

void FishCellPages::show(FishItemList list) {
  items = std::move(list);
  page = 0;
  draw();
}

// Rounds up: 13 items in 6 cells give (13 + 5) / 6 = 3 pages. An empty list still counts as one
// page, which keeps the clamp in turn() valid, and k is at least 1 so that no cells cannot mean a
// division by zero.
int FishCellPages::pages() const {
  const int n = static_cast<int>(items.size()), k = std::max<int>(1, static_cast<int>(cells.size()));
  return std::max(1, (n + k - 1) / k);
}

// Stops at both ends instead of wrapping round; a turn that would leave the page where it is draws
// nothing.
void FishCellPages::turn(int by) {
  const int next = std::clamp(page + by, 0, pages() - 1);
  if (next == page) return;
  page = next;
  draw();
}

// Cell i shows item page * cells + i. With 13 items in 6 cells the last page starts at item 12, so
// cell 0 is filled, the other five are cleared and the label reads 3/3.
void FishCellPages::draw() {
  const size_t first = static_cast<size_t>(page) * cells.size();
  for (size_t i = 0; i < cells.size(); ++i) {
    FishItem* cell = cells[i].get();
    if (!cell) continue;
    if (first + i < items.size()) cell->show(items[first + i]);
    else cell->clear();
  }
  if (ui::Text* t = pageText.get()) t->setText(decimal(page + 1) + "/" + decimal(pages()));
}

// ---- start popup ----

void FishGameBegin::beginFish() { StartCoroutine(askBaits()); }

// A failed reply ends here with the start popup still open. An ok reply without a readable list
// counts as no baits and leads to the shop.
engine::Task FishGameBegin::askBaits() {
  activity::Reply reply;
  platform::FormFields fields;
  fields.emplace_back("status", "2");
  fields.emplace_back("category_id", "40505");
  co_await activity::post(*this, "/invoke/item/find_fish_items", std::move(fields), &reply);
  if (!reply.ok()) co_return;
  FishItemList baits;
  if (auto it = reply.body.find("item_list"); it != reply.body.end()) baits = fishing::readList(*it);
  if (baits.empty()) {
    if (FishGameBuyOpener* shop = FishGameBuyOpener::Instance.get()) shop->openBuyPanel();
    co_return;
  }
  if (FishGameChoseOpener* opener = FishGameChoseOpener::Instance.get()) opener->openChosePanel();
  // Must follow openChosePanel, which creates the popup this looks up. seat_id is read after the
  // wait, so it is the spot set last, not the one set when the request went out.
  if (FishGameChose* chose = FishGameChose::Instance.get()) chose->showItems(seat_id, std::move(baits));
}

// The handbook is opened first and then told to load; the opener's call alone does not ask for the
// data from here.
void FishGameBegin::exploreFish() {
  if (FishGameExploreOpener* opener = FishGameExploreOpener::Instance.get()) opener->openExplorePanel();
  if (FishGameExplore* book = FishGameExplore::Instance.get()) book->getFishInfo();
  close();
}

void FishGameBegin::close() { InventorySystem::closeDialog(gameObject()); }

void FishGameBegin::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {700, 520});
    auto* popup = root.AddComponent<FishGameBegin>();
    activity::Title(root, "钓鱼", 190);
    activity::PanelButton(root, "BtnBegin", "开始钓鱼", {0, 60}, popup, &FishGameBegin::beginFish, {300, 90});
    activity::PanelButton(root, "BtnExplore", "鱼类图鉴", {0, -60}, popup, &FishGameBegin::exploreFish, {300, 90});
    activity::PanelButton(root, "BtnClose", "关闭", {0, -180}, popup, &FishGameBegin::close, {200, 70});
  });
}

// ---- bait choice ----

void FishGameChose::showItems(const std::string& seat, FishItemList list) {
  seat_id = seat;
  itemList.show(std::move(list));
  select_ItemData.reset();
  // Reads from itemList because `list` has been moved away. With an empty list the reset above
  // stands, and confirm() asks for a choice instead of casting.
  if (!itemList.items.empty()) select(itemList.items.front());
}

void FishGameChose::select(const FishItemData& data) {
  select_ItemData = data;
  if (ui::Text* t = selectText.get()) t->setText("已选择：" + data.name);
}

// A bait the user has none of cannot be picked by a tap: the shop opens and this popup closes, so
// a new choice starts from the start popup with fresh counts.
void FishGameChose::press(const FishItemData& data) {
  if (data.amount > 0) return select(data);
  if (FishGameBuyOpener* shop = FishGameBuyOpener::Instance.get()) shop->openBuyPanel();
  close();
}

// Closes as soon as the message is handed over, without waiting for an answer.
void FishGameChose::confirm() {
  if (!select_ItemData) return activity::toast("请选择饵料！");
  activity::send("fu", Json{{"sp_id", select_ItemData->sp_id}, {"seat_id", seat_id}});
  close();
}

void FishGameChose::close() { InventorySystem::closeDialog(gameObject()); }

void FishGameChose::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {900, 1000});
    auto* popup = root.AddComponent<FishGameChose>();
    activity::Title(root, "选择饵料", 430);
    // The order of the cells is the order of the items, so they are added row by row from the top
    // left.
    for (int i = 0; i < kCells; ++i) popup->itemList.cells.emplace_back(MakeCell(root, i, true));
    MakePageButtons(root, popup, popup->itemList);
    popup->selectText = activity::Plain(root, "selectText", {600, 50}, {0, -270});
    activity::PanelButton(root, "BtnOk", "抛竿", {-150, -400}, popup, &FishGameChose::confirm, {240, 90});
    activity::PanelButton(root, "BtnClose", "关闭", {150, -400}, popup, &FishGameChose::close, {240, 90});
  });
}

// ---- bait shop ----

void FishGameBuy::loadGoods() { StartCoroutine(askGoods()); }

engine::Task FishGameBuy::askGoods() {
  activity::Reply reply;
  co_await activity::post(*this, "/invoke/item/get_fish_goods", {}, &reply);
  if (!reply.ok()) co_return;
  FishItemList goods;
  // The goods carry their id under "id"; readList puts it into sp_id, which sendBuy later sends as
  // product_id. After a failed reply the former list stays on show.
  if (auto it = reply.body.find("list"); it != reply.body.end()) goods = fishing::readList(*it, "id");
  itemList.show(std::move(goods));
  if (!itemList.items.empty()) selectItem(itemList.items.front());
}

// Keeps the unit prices beside the id, so the total can be worked out again without the record.
// The quantity typed before is kept when another good is chosen.
void FishGameBuy::selectItem(const FishItemData& data) {
  select_sp_id = data.sp_id;
  gold = data.gold;
  money = data.money;
  if (ui::Text* t = selectText.get()) t->setText("已选择：" + data.name);
  onValuaChange();
}

// The input field is the only store of the quantity. The price, both step buttons and the purchase
// read it through here, so all of them work with the same 1 to 99.
int32_t FishGameBuy::quantity() const {
  // A text that is no count (only the host's keyboard types here, but a paste could) buys one.
  return activity::clampedCount(input_buynum.get() ? input_buynum->text() : std::string(), 1, 99).value_or(1);
}

void FishGameBuy::onValuaChange() {
  if (ui::InputField* field = input_buynum.get()) {
    const std::string shown = decimal(quantity());
    // Writes only a text that differs. This runs from the field's own change listener, and the
    // test ends the round once the text is already in its final form.
    if (field->text() != shown) field->setText(shown);
  }
  showPrice();
}

// From 5 to 4, while 1 stays 1. An empty field becomes 1.
void FishGameBuy::reMindNum() {
  const std::string text = input_buynum.get() ? input_buynum->text() : std::string();
  const int32_t n = quantity();
  if (ui::InputField* field = input_buynum.get()) field->setText(decimal(text.empty() ? 1 : std::max(1, n - 1)));
  showPrice();
}

// From 98 to 99, where it stays. An empty field becomes 1 rather than one more than the quantity()
// that stands in for it.
void FishGameBuy::addNum() {
  const std::string text = input_buynum.get() ? input_buynum->text() : std::string();
  const int32_t n = quantity();
  if (ui::InputField* field = input_buynum.get()) field->setText(decimal(text.empty() ? 1 : std::min(99, n + 1)));
  showPrice();
}

// n is 64 bits wide so that the products are too: 99 times a price of 30,000,000 is 2,970,000,000,
// more than an int32_t holds. For 3 of a good at gold 2 and money 50 it shows 6金 150铜.
void FishGameBuy::showPrice() {
  const int64_t n = quantity();
  if (ui::Text* t = text_needPay.get()) t->setText(decimal(n * gold) + "金 " + decimal(n * money) + "铜");
}

void FishGameBuy::editBuynum() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "FishGameBuy", "buynum", "int", input_buynum.get() ? input_buynum->text() : std::string());
}

// Quantity and id are handed over by value, so a new choice or a changed field during the wait
// does not alter the purchase under way.
void FishGameBuy::buy() {
  if (select_sp_id.empty()) return activity::toast(kNoGood);
  if (buying_) return;
  StartCoroutine(sendBuy(quantity(), select_sp_id));
}

engine::Task FishGameBuy::sendBuy(int32_t amount, std::string productId) {
  // Up from before the request until its reply, so that taps in between do not buy twice. It is
  // lowered whatever the reply says; after a failure the shop stays open and the user can try
  // again.
  buying_ = true;
  activity::Reply reply;
  platform::FormFields fields;
  fields.emplace_back("amount", decimal(amount));
  fields.emplace_back("product_id", std::move(productId));
  co_await activity::post(*this, "/invoke/shop/buy", std::move(fields), &reply);
  buying_ = false;
  if (reply.ok()) close();
}

void FishGameBuy::close() { InventorySystem::closeDialog(gameObject()); }

void FishGameBuy::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {900, 1100});
    auto* shop = root.AddComponent<FishGameBuy>();
    activity::Title(root, "饵料商店", 480);
    for (int i = 0; i < kCells; ++i) shop->itemList.cells.emplace_back(MakeCell(root, i, false));
    MakePageButtons(root, shop, shop->itemList);
    shop->selectText = activity::Plain(root, "selectText", {600, 50}, {0, -250});
    ui::InputField* field = ui::Widgets::MakeInputField(&root, "input_buynum", {}, {200, 70}, {0, -330});
    field->setContentType(ui::InputField::ContentType::IntegerNumber);
    // Set before the listener is added, so this does not run onValuaChange; the price first
    // appears when a good is selected.
    field->setText("1");
    shop->input_buynum = field;
    engine::Ref<FishGameBuy> ref = shop;
    field->onValueChanged.AddListener([ref](const std::string&) {
      if (FishGameBuy* s = ref.get()) s->onValuaChange();
    });
    // The field is also a button: a tap hands its current text to the host's keyboard.
    InventorySystem::OnDialogClick(activity::ButtonOn(field->gameObject()), shop, &FishGameBuy::editBuynum);
    activity::PanelButton(root, "BtnRemind", "-", {-170, -330}, shop, &FishGameBuy::reMindNum, {80, 70});
    activity::PanelButton(root, "BtnAdd", "+", {170, -330}, shop, &FishGameBuy::addNum, {80, 70});
    shop->text_needPay = activity::Plain(root, "text_needPay", {400, 50}, {0, -400});
    activity::PanelButton(root, "BtnBuy", "购买", {-150, -480}, shop, &FishGameBuy::buy, {240, 80});
    activity::PanelButton(root, "BtnClose", "关闭", {150, -480}, shop, &FishGameBuy::close, {240, 80});
  });
}

// ---- openers ----

void FishGameBeginOpener::openBeginPanel(engine::GameObject& target) {
  if (!FishGameBegin::Instance.get())
    activity::OpenTemplate(gameObject(), FishGameBegin::kPanel, &FishGameBegin::RegisterPanel);
  // Outside the test above, so a popup that is already open is pointed at the new spot.
  if (FishGameBegin* begin = FishGameBegin::Instance.get()) begin->seat_id = fishing::seatOf(target);
}

// Opens the popup without content; the caller fills it with showItems.
void FishGameChoseOpener::openChosePanel() {
  if (!FishGameChose::Instance.get())
    activity::OpenTemplate(gameObject(), FishGameChose::kPanel, &FishGameChose::RegisterPanel);
}

void FishGameBuyOpener::openBuyPanel() {
  if (!FishGameBuy::Instance.get()) activity::OpenTemplate(gameObject(), FishGameBuy::kPanel, &FishGameBuy::RegisterPanel);
  // Also runs for a shop that is already open, so each call asks for the goods again.
  if (FishGameBuy* shop = FishGameBuy::Instance.get()) shop->loadGoods();
}

}  // namespace lumivale
