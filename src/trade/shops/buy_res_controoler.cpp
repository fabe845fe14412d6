/*
 * Fills the purchase dialog with one goods, keeps the amount and the total in step, and posts the
 * purchase. initData stores the goods and its unit prices; the amount handlers correct the input
 * field first and then price what it holds through setNeedPayNum. btnOkBuy picks the shop by
 * resType and posts, and onReply ends the purchase; buying_ and taskId carry its state from one to
 * the other. Register supplies the panel that open asks for.
 */
#include "trade/shops/buy_res_controoler.h"

#include <charconv>
#include <cmath>

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/host/host_message.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "core/state/base_data.h"
#include "core/state/task_constant.h"
#include "core/web/http_tool.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"
#include "scene/walking/player_controler.h"
#include "trade/shops/shop_dialogs.h"
#include "ui/prefabs.h"
#include "ui/widgets.h"

namespace lumivale {

using InventorySystem::ResType;

namespace {

// A discounted amount: the product in single precision, rounded to a whole number.
int64_t discounted(int32_t price, int32_t num, float discont) {
  // The price is widened to 64 bits before the multiplication, so two large 32-bit factors cannot
  // overflow. A price of 15, 3 pieces and a factor of 0.5 give 22.5, which rounds to 23.
  const float product = static_cast<float>(static_cast<int64_t>(price) * num) * discont;
  return static_cast<int64_t>(BuyResControoler::Round(product, 0));
}

// Default formatting of a single-precision number: 0.8 × 100 reads "80".
std::string floatText(float v) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

// A value outside the three kinds falls through to nullopt, and btnOkBuy then stops before
// posting. A new kind of shop needs its row here.
std::optional<BuyResControoler::ShopRow> BuyResControoler::rowOf(ResType type) {
  switch (type) {
    case ResType::ClothRes: return ShopRow{"/invoke/shop/buy", "product_id", TaskConstant::TASK_1003};
    case ResType::PropRes: return ShopRow{"/invoke/itemshop/buy", "goods_id", TaskConstant::TASK_1016};
    case ResType::FurnitureRes: return ShopRow{"/invoke/flea_market/buy", "fma_item_id", TaskConstant::TASK_1001};
  }
  return std::nullopt;
}

void BuyResControoler::Awake() { ClaimSingleInstance(Instance, this); }

void BuyResControoler::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

// Shifts the wanted decimals in front of the point, rounds, and shifts back: 0.125 with x = 2
// becomes 12.5, then 13, then 0.13. A negative x rounds to tens or hundreds.
double BuyResControoler::Round(double v, int x) {
  const double scale = std::pow(10.0, x);
  return std::round(v * scale) / scale;
}

// The total is computed from the parameters, since the members still hold the previous goods at
// that point. It is written after the amount field, so it replaces any total a change of that
// field may have set. taskId is left alone: a purchase still running keeps its own task.
void BuyResControoler::initData(const std::string& id, const std::string& name, int32_t unitGold, int32_t unitMoney,
                                int32_t num, ResType type, int32_t batchFlag, const std::string& description,
                                float discont) {
  if (ui::Text* t = text_name.get()) t->setText(name);
  batch = batchFlag;
  if (engine::GameObject* row = buyNumObj.get()) row->SetActive(batch != 0);
  if (batch != 0) InventorySystem::setFieldCount(input_buynum, num);
  if (ui::Text* t = text_needPay.get()) t->setText(priceText(int64_t{unitGold} * num, int64_t{unitMoney} * num));
  itemid = id;
  money = unitMoney;
  gold = unitGold;
  resType = type;
  if (ui::Text* t = text_description.get()) t->setText(description);
  if (ui::Text* t = label_tip.get()) t->setText("");
  engine::GameObject* row = discount_panel.get();
  if (!row) return;
  // A factor of 1 is the full price and a negative one means no discount, so both hide the row.
  // With 0.8, 50 gold each and 2 pieces, the row reads 80 gold and "80%".
  const bool shown = discont >= 0 && discont < 1;
  row->SetActive(shown);
  if (!shown) return;
  if (ui::Text* t = discount_Spd.get())
    t->setText(std::to_string(discounted(unitGold, num, discont)) + "金" + std::to_string(discounted(unitMoney, num, discont)) + "铜");
  if (ui::Text* t = discount_num.get()) t->setText(floatText(discont * 100.0f) + "%");
}

std::optional<int32_t> BuyResControoler::amount() const { return fieldAmount(input_buynum); }

// Steps down but not below 1: 5 becomes 4, while 1 stays, and text that is no number is replaced
// by 1. The total is taken from the field read again, so it matches what the user sees.
void BuyResControoler::reMindNum() {
  if (ui::InputField* f = input_buynum.get(); f && f->text().empty()) f->setText("1");
  auto n = amount();
  InventorySystem::setFieldCount(input_buynum, n && *n > 1 ? *n - 1 : 1);
  if (auto now = amount()) setNeedPayNum(*now);
}

void BuyResControoler::addNum() {
  if (ui::InputField* f = input_buynum.get(); f && f->text().empty()) f->setText("1");
  auto n = amount();
  // At the maximum the field stays as it is. Text that is no number is also left alone here, and
  // the total then keeps its last value.
  if (n && *n < kMaxAmount) InventorySystem::setFieldCount(input_buynum, *n + 1);
  if (auto now = amount()) setNeedPayNum(*now);
}

void BuyResControoler::onValuaChange() {
  auto n = amount();
  if (!n) return;  // empty (or not a number): the total stays as it was
  // Pulls a typed amount into 1 to kMaxAmount: 0 becomes 1 and 150 becomes 99. The field is read
  // again below so that the total follows the corrected amount, not the typed one.
  if (*n <= 0) InventorySystem::setFieldCount(input_buynum, 1);
  else if (*n > kMaxAmount - 1) InventorySystem::setFieldCount(input_buynum, kMaxAmount);
  if (auto now = amount()) setNeedPayNum(*now);
}

// Uses the unit prices stored by initData, so it gives a meaningful total once a goods has been
// set. Each product is formed in 64 bits.
void BuyResControoler::setNeedPayNum(int32_t num) {
  if (ui::Text* t = text_needPay.get()) t->setText(priceText(int64_t{gold} * num, int64_t{money} * num, true));
}

void BuyResControoler::editBuynum() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "BuyResControoler", "buynum", "int", input_buynum.get() ? input_buynum->text() : std::string());
}

void BuyResControoler::btnOkBuy() {
  if (!itemid) {
    ResultTips::ShowToastUI(kNoGoods, nullptr, RichText::HexColor::White);
    return;
  }
  // Each early return has to stand before buying_ is set, because onReply is what clears it;
  // leaving after that point without a post would block further purchases.
  if (buying_) return;
  auto row = rowOf(resType);
  if (!row) return;
  const std::string typed = input_buynum.get() ? input_buynum->text() : std::string("1");
  const WebForm form{{"Token", BaseData::uuid}, {"limit", 0}, {"amount", batch != 0 ? typed : std::string("1")},
                     {row->idField, *itemid}};
  // Kept for onReply, which hands it to the guided task once the purchase has succeeded.
  taskId = row->taskId;
  HttpTool* http = HttpTool::GetInstance();
  if (!http) return;
  buying_ = true;
  // The dialog may be closed before the reply comes. The callback holds a Ref and tests it, where
  // a bare pointer could dangle.
  engine::Ref<BuyResControoler> self = this;
  http->Post(row->path, form, [self](const std::optional<std::string>& reply) {
    if (BuyResControoler* d = self.get()) d->onReply(reply);
  });
}

void BuyResControoler::onReply(const std::optional<std::string>& reply) {
  // Cleared before the reply is judged, so that a failed purchase also lets the user confirm
  // again.
  buying_ = false;
  if (!readShopReply(reply, kNoReply)) return;
  ResultTips::ShowToastUI(kBought, nullptr, RichText::HexColor::White);
  // The task number is passed by value and the coroutine is static, so closing the dialog during
  // the wait takes nothing away from it.
  StartLongLived(toFinishTask(taskId), *this);
}

engine::Task BuyResControoler::toFinishTask(int32_t task) {
  co_await engine::seconds(1);
  finishTask(task);
}

void BuyResControoler::finishTask(int32_t task) { TaskConstant::finishTask(task); }

void BuyResControoler::Recharge() { HostMessage::toPay(); }

void BuyResControoler::panelClose() {
  InventorySystem::closeDialog(gameObject());
  SelfPlayerController::enablePlayer();
}

// Instance is claimed in Awake, when the panel is built. The result is null if no panel came up,
// so callers must test it.
BuyResControoler* BuyResControoler::open(engine::GameObject& holder) {
  if (!Instance.get()) OpenPanelPopup(holder, kPanel);
  return Instance.get();
}

void BuyResControoler::Register() {
  // Both strings must equal those editBuynum passes to openKeyboard, as they name the field that
  // receives the typed text.
  KeyboardRouter::Register("BuyResControoler", "buynum", &BuyResControoler::input_buynum);
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    using InventorySystem::OnDialogClick;
    InventorySystem::MakeDialogRoot(root, {760, 640});
    auto* d = root.AddComponent<BuyResControoler>();
    ui::Widgets::Label(&root, "Title", "购买", {300, 50}, {0, 270});
    d->text_name = ui::Widgets::Label(&root, "Name", {}, {600, 50}, {0, 200});
    d->text_description = ui::Widgets::Label(&root, "Description", {}, {600, 80}, {0, 130});
    d->input_buynum = MakeAmountRow(root, d, 50, &BuyResControoler::reMindNum, &BuyResControoler::addNum,
                                    &BuyResControoler::onValuaChange, &BuyResControoler::editBuynum);
    // MakeAmountRow has to run first: the row looked up here is expected among the objects it
    // adds.
    d->buyNumObj = root.FindChild("BuyNum");
    d->text_needPay = ui::Widgets::Label(&root, "NeedPay", {}, {600, 50}, {0, -20});
    engine::GameObject* discount = ui::Widgets::Object(&root, "Discount", {600, 50}, {0, -80});
    d->discount_panel = discount;
    d->discount_Spd = ui::Widgets::Label(discount, "Price", {}, {300, 50}, {-120, 0});
    d->discount_num = ui::Widgets::Label(discount, "Num", {}, {160, 50}, {180, 0});
    // Hidden until initData gets a factor that counts as a discount.
    discount->SetActive(false);
    d->label_tip = ui::Widgets::Label(&root, "Tip", {}, {600, 40}, {0, -140});
    OnDialogClick(ui::Widgets::MakeButton(&root, "BtnOk", "确定购买", {200, 80}, {-220, -240}), d, &BuyResControoler::btnOkBuy);
    OnDialogClick(ui::Widgets::MakeButton(&root, "BtnRecharge", "充值", {200, 80}, {0, -240}), d, &BuyResControoler::Recharge);
    OnDialogClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 80}, {220, -240}), d, &BuyResControoler::panelClose);
  });
}

}  // namespace lumivale
