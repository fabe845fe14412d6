/*
 * Builds and drives a dialog that sells one of three VIP goods. Register stores the recipe under
 * kPanel; in a built dialog the chosen toggle writes its goods id to goodId, and upgrade posts
 * that id with the user's token. An answered post closes the dialog whether accepted or refused,
 * while a missing answer leaves it open. Instance is claimed in Awake and given up in OnDestroy.
 */
#include "trade/vip/upgrate_tips.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "core/web/http_helper.h"
#include "inventory/items/count_dialog.h"
#include "platform/json_body.h"
#include "ui/prefabs.h"
#include "ui/toggle_group.h"
#include "ui/widgets.h"

namespace lumivale {

namespace {

struct Offer {
  int32_t goods;
  const char* label;
};
// The VIP goods the dialog offers and what each choice says.
constexpr Offer kOffers[] = {{944, "月度VIP  30金"}, {945, "季度VIP  80金"}, {946, "年度VIP  300金"}};

}  // namespace

void UpgrateTips::Awake() { ClaimSingleInstance(Instance, this); }

void UpgrateTips::OnDestroy() {
  // Instance may already point to another dialog, which must not be cleared by this one's end.
  if (Instance.get() == this) Instance = nullptr;
}

void UpgrateTips::upgrade() {
  // Stays empty both when the request throws and when the body is not a JSON object, so both meet
  // in the no-answer branch below.
  std::optional<Json> reply;
  try {
    auto body = platform::parseJsonTree(
        HttpHelper::CreatePostHttpResponse("/invoke/item/to_upgrade_vip", {{"Token", BaseData::uuid}, {"goods_id", goodId}}, 5).body);
    if (body && body->is_object()) reply = std::move(body).value();
  } catch (const std::exception& e) {
    Log4U::LogWarning("to_upgrade_vip: ", e.what());
  }
  // No answer: nothing was bought, the user may try again.
  if (!reply) return ResultTips::ShowToastUI(kNoReply, nullptr, RichText::HexColor::White);
  // A refusal is told; either way the dialog closes.
  if (!HttpHelper::ShowReplyError(*reply) && User::instance) User::instance->vip_type = 1;
  close();
}

void UpgrateTips::close() { InventorySystem::closeDialog(gameObject()); }

void UpgrateTips::Register() {
  // A repeated call keeps the panel already registered.
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 620});
    auto* tips = root.AddComponent<UpgrateTips>();
    ui::Widgets::Label(&root, "Title", "开通VIP", {300, 50}, {0, 260});
    ui::Widgets::Label(&root, "Tip", "服装格已满，开通VIP可穿戴更多服装", {680, 50}, {0, 190});
    engine::GameObject* choices = ui::Widgets::Object(&root, "Choices", {600, 300}, {0, 20});
    auto* group = choices->AddComponent<ui::ToggleGroup>();
    // The listeners outlive this function, so they hold a Ref and test it on each change instead
    // of keeping a raw pointer.
    engine::Ref<UpgrateTips> ref = tips;
    float y = 100;
    for (const Offer& offer : kOffers) {
      ui::Toggle* choice = ui::Widgets::MakeToggle(choices, "Vip" + std::to_string(offer.goods), group, {60, 60}, {-220, y});
      ui::Widgets::Label(&choice->gameObject(), "Label", offer.label, {400, 60}, {250, 0});
      // Only 944 starts on, matching the initial goodId. The listener is added afterwards, so this
      // preset does not reach selectType.
      choice->setIsOn(offer.goods == kDefaultGoods);
      const int32_t goods = offer.goods;
      choice->onValueChanged.AddListener([ref, goods](bool on) {
        // The `on` test ignores the toggle being switched off, which would otherwise overwrite the
        // new choice with its own goods.
        if (UpgrateTips* t = ref.get(); t && on) t->selectType(goods);
      });
      y -= 100;
    }
    InventorySystem::OnDialogClick(ui::Widgets::MakeButton(&root, "BtnOk", "开通", {220, 80}, {-140, -230}), tips, &UpgrateTips::upgrade);
    InventorySystem::OnDialogClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {220, 80}, {140, -230}), tips, &UpgrateTips::close);
  });
}

}  // namespace lumivale
