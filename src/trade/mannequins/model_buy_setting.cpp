/*
 * Shows a visitor somebody else's mannequin and lets them buy its whole outfit several times at
 * once. initData takes the prices of one outfit and keeps them as single_gold and single_money.
 * The amount handlers correct the number in the field, read it back and pass it to setNeedPayNum,
 * which works out the totals from those unit prices and not from the totals on show. btnSave posts
 * the amount, and itemBuyCallBack closes the panel once the purchase went through. closeModel
 * takes the figure down before the opener gives the room its cameras back.
 */
#include "trade/mannequins/model_buy_setting.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/host/lumivale_util.h"
#include "core/state/base_data.h"
#include "core/web/http_tool.h"
#include "engine/resources.h"
#include "inventory/items/count_dialog.h"
#include "platform/json_body.h"
#include "scene/walking/player_controler.h"
#include "trade/mannequins/model_item_lists.h"
#include "trade/mannequins/model_opener.h"
#include "trade/shops/shop_dialogs.h"
#include "trade/trade_requests.h"
#include "ui/sprite_renderer.h"

namespace lumivale {

using namespace InventorySystem;

namespace {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

// An emptied field counts as 1, so the step buttons have a number to start from.
void emptyIsOne(const engine::Ref<ui::InputField>& field) {
  if (ui::InputField* f = field.get(); f && f->text().empty()) f->setText("1");
}

// The whole text must be a number: "12a" stops std::stol after 2 of 3 characters and gives the
// fallback. Empty or out-of-range text makes std::stol throw and gives the fallback too.
int32_t wholeOr(const std::string& text, int32_t fallback) {
  try {
    size_t used = 0;
    const long v = std::stol(text, &used);
    return used == text.size() ? static_cast<int32_t>(v) : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace

void ModelBuySetting::Awake() { ClaimSingleInstance(Instance, this); }

void ModelBuySetting::OnDestroy() {
  // A second panel that goes away must not clear the reference to the registered one.
  if (Instance.get() == this) Instance.reset();
}

void ModelBuySetting::initData(const std::string& text, const std::string& ownerName, const std::string& g,
                               const std::string& m, int32_t p, int32_t md) {
  // The backdrop is loaded once and kept in bgsp; when it can't be loaded, the picture is left as
  // it is.
  if (!bgsp)
    if (auto texture = engine::Resources::LoadTexture(kBackdrop)) bgsp = ui::Sprite::FromTexture(texture);
  if (ModelOpener* opener = ModelOpener::Instance.get()) {
    if (engine::Camera* preview = opener->buyModelCamera.get()) preview->setEnabled(true);
    if (engine::GameObject* backdrop = opener->bg.get())
      if (auto* picture = backdrop->GetComponent<ui::SpriteRenderer>(); picture && bgsp) {
        picture->sprite = bgsp;
        // The picture covers what the preview sees behind the figure, whatever its own size.
        const glm::vec2 size = picture->size();
        // A picture of 7 by 10 gets the scale 2 by 2 and so covers 14 by 20. A side of zero would
        // divide by zero, so the scale then stays.
        if (size.x > 0 && size.y > 0)
          backdrop->transform().setLocalScale({kBackdropSize.x / size.x, kBackdropSize.y / size.y, 1});
      }
  }
  if (ui::Text* t = name.get()) t->setText(text);
  if (ui::InputField* f = gold.get()) f->setText(g);
  if (ui::InputField* f = money.get()) f->setText(m);
  single_gold = wholeOr(g, 0);
  single_money = wholeOr(m, 0);
  if (ui::InputField* f = input_num.get()) f->setText("1");
  if (ui::Text* t = seller.get()) t->setText(ownerName);
  mode = md;
  if (engine::GameObject* buyAll = btnGameObj.get()) {
    // Display mode hides the button and sale mode shows it; another number leaves it as it stands.
    if (md == 2) buyAll->SetActive(false);
    else if (md == 1) buyAll->SetActive(true);
  }
  pose = p;
  if (auto suffix = poseSuffix(p)) postMode = *suffix;
}

void ModelBuySetting::reMindNum() {
  emptyIsOne(input_num);
  AmountDown(input_num);
  if (auto n = fieldAmount(input_num)) setNeedPayNum(*n);
}

void ModelBuySetting::addNum() {
  emptyIsOne(input_num);
  AmountUp(input_num, kMaxAmount);
  if (auto n = fieldAmount(input_num)) setNeedPayNum(*n);
}

// Text without a readable amount leaves the field and the totals alone. The amount is read again
// after AmountTyped, so the totals follow the text that call leaves.
void ModelBuySetting::onValuaChange() {
  const auto n = fieldAmount(input_num);
  if (!n) return;
  AmountTyped(input_num, kMaxAmount, false);
  if (auto now = fieldAmount(input_num)) setNeedPayNum(*now);
}

void ModelBuySetting::setNeedPayNum(int32_t num) {
  // The product is widened to 64 bits first: 99 times 30000000 is 2970000000, more than an int32_t
  // holds.
  if (ui::InputField* f = gold.get()) f->setText(std::to_string(int64_t{num} * single_gold));
  if (ui::InputField* f = money.get()) f->setText(std::to_string(int64_t{num} * single_money));
}

void ModelBuySetting::editBuynum() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "ModelBuySetting", "buynum", "int", input_num.get() ? input_num->text() : std::string());
}

void ModelBuySetting::btnSave() {
  if (const OnModelItemGrid* grid = OnModelItemGrid::Instance.get(); grid && grid->CurrentItemDataSum() == 0) {
    toast(kNothingOn);
    return;
  }
  // The amount is looked at before anything is shown.
  const auto amount = fieldAmount(input_num);
  if (!amount || *amount < 1 || *amount > kMaxAmount) {
    toast(kNoAmount);
    return;
  }
  ResultTips::ShowToastUINoDestrory(kBusy, canvasTransform(), RichText::HexColor::White);
  // The panel may be gone when the reply comes. The callback asks the Ref again, and without a
  // panel it just takes the busy toast down.
  engine::Ref<ModelBuySetting> self = this;
  if (HttpTool* http = HttpTool::GetInstance())
    http->Post("/invoke/model/item_buy_all", {{"Token", BaseData::uuid}, {"model_id", model_id}, {"amount", *amount}},
               [self](const std::optional<std::string>& reply) {
                 if (ModelBuySetting* view = self.get()) view->itemBuyCallBack(reply);
                 else ResultTips::DestroryGToast();
               });
}

void ModelBuySetting::itemBuyCallBack(const std::optional<std::string>& text) {
  // On false the panel stays open with its amount.
  if (!FinishBusyPurchase(text)) return;
  ModelOpener::showRoomInterface(0);
  toast(kBought);
  closeModel();
}

void ModelBuySetting::closeModel() {
  destroyFigure();
  if (ModelOpener* opener = ModelOpener::Instance.get()) opener->closeModel();
  // The tap on the mannequin hid the joystick and the host's room interface.
  ModelOpener::showRoomInterface(0);
  closeDialog(gameObject());
  SelfPlayerController::enablePlayer();
}

}  // namespace lumivale
