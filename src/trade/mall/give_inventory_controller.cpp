/*
 * Sends a mall product to another player: a form for the receiver's id and the amount, and the
 * request made from it. Register prepares the keyboard routes and the panel's builder; once the
 * panel exists, Awake puts the dialog into Instance and initData fills it. Both input fields are
 * edited through the host's keyboard, and btnOkSend reads their text back when the user confirms.
 * Amount limits and totals come from ProductAmountDialog, which reaches this dialog's own fields
 * through the virtual accessors.
 */
#include "trade/mall/give_inventory_controller.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "inventory/items/count_dialog.h"
#include "platform/json_body.h"
#include "trade/mall/cloth_shop_item_grid.h"
#include "trade/shops/shop_dialogs.h"
#include "ui/prefabs.h"
#include "ui/widgets.h"

namespace lumivale {

using namespace InventorySystem;

void GiveInventoryController::Awake() { ClaimSingleInstance(Instance, this); }

// Clears Instance only while it still points at this dialog, so the late destruction of an old
// dialog does not drop a newer one that has claimed the place.
void GiveInventoryController::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void GiveInventoryController::initData(int32_t id, const std::string& name, int32_t unitGold, int32_t unitMoney,
                                       int32_t num, int32_t most) {
  showProduct(id, name, unitGold, unitMoney, num, most, give_proName, give_proPrice);
}

// The owner and field names passed here must match those given to KeyboardRouter in Register. The
// field's present text goes along as the starting value, or an empty string when there is no
// field.
void GiveInventoryController::editGiveUserid() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "GiveInventoryController", "giveuserid", "int", give_userid.get() ? give_userid->text() : std::string());
}

void GiveInventoryController::editGiveNum() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "GiveInventoryController", "givenum", "int", give_num.get() ? give_num->text() : std::string());
}

void GiveInventoryController::btnOkSend() {
  const std::string receiver = give_userid.get() ? give_userid->text() : std::string();
  const std::string amount = give_num.get() ? give_num->text() : std::string();
  const WebForm form{{"Token", BaseData::uuid}, {"receiver_id", receiver}, {"amount", amount}, {"id", itemid}};
  std::optional<Json> reply;
  // An exception, a body that does not parse and a body that is not a JSON object all leave reply
  // empty, and so end in the same toast with the dialog still open.
  try {
    auto body = platform::parseJsonTree(HttpHelper::CreatePostHttpResponse("/invoke/itemshop/clothing_item_buy", form, 5).body);
    if (body && body->is_object()) reply = std::move(body).value();
  } catch (const std::exception& e) {
    Log4U::LogWarning("clothing_item_buy: ", e.what());
  }
  // Nothing came back: the user is told and may try again; refusals go into the tip line.
  if (!reply) return ResultTips::ShowToastUI(kNoReply, nullptr, RichText::HexColor::White);
  // A refusal keeps the dialog open with its input. A string error is shown as it is, anything
  // else as its JSON text, so {"error": 3} shows 3.
  if (auto error = reply->find("error"); error != reply->end())
    return putLabel(label_tip, error->is_string() ? error->get<std::string>() : error->dump());
  // Reached only when the reply has no error member: the grid reloads if the mall is present, then
  // the dialog closes.
  if (ClothShopItemGrid* mall = ClothShopItemGrid::Instance.get()) mall->ShowItems();
  close();
}

void GiveInventoryController::close() { closeDialog(gameObject()); }

// The keyboard routes are registered at every call, the panel's builder only while no prefab of
// that name exists.
void GiveInventoryController::Register() {
  KeyboardRouter::Register("GiveInventoryController", "giveuserid", &GiveInventoryController::give_userid);
  KeyboardRouter::Register("GiveInventoryController", "givenum", &GiveInventoryController::give_num);
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    MakeDialogRoot(root, {800, 700});
    auto* d = root.AddComponent<GiveInventoryController>();
    ui::Widgets::Label(&root, "Title", "赠送服装", {300, 50}, {0, 310});
    d->give_proName = ui::Widgets::Label(&root, "Name", {}, {700, 50}, {0, 250});
    d->give_proPrice = ui::Widgets::Label(&root, "Price", {}, {400, 50}, {0, 200});
    ui::Widgets::Label(&root, "UserIdLabel", "对方ID", {140, 60}, {-250, 120});
    ui::InputField* receiver = ui::Widgets::MakeInputField(&root, "UserId", "请输入对方ID", {360, 60}, {40, 120});
    receiver->setContentType(ui::InputField::ContentType::IntegerNumber);
    // The button turns a tap on the input field into a request for the host's keyboard.
    OnDialogClick(receiver->gameObject().AddComponent<ui::Button>(), d, &GiveInventoryController::editGiveUserid);
    d->give_userid = receiver;
    // The cast makes the object match the base-class member pointers. editAmount is virtual, so a
    // tap on the amount still ends in editGiveNum.
    d->give_num = MakeAmountRow(root, static_cast<ProductAmountDialog*>(d), 30, &ProductAmountDialog::reMindNum,
                                &ProductAmountDialog::addNum, &ProductAmountDialog::onValuaChange, &ProductAmountDialog::editAmount);
    d->give_needPay = ui::Widgets::Label(&root, "NeedPay", {}, {600, 50}, {0, -50});
    d->label_tip = ui::Widgets::Label(&root, "Tip", {}, {700, 50}, {0, -120});
    OnDialogClick(ui::Widgets::MakeButton(&root, "BtnOk", "确定赠送", {220, 80}, {-140, -250}), d, &GiveInventoryController::btnOkSend);
    OnDialogClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {220, 80}, {140, -250}), d, &GiveInventoryController::close);
  });
}

}  // namespace lumivale
