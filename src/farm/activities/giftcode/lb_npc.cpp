/*
 * Shows the gift character's panel and the popup that redeems a code. The opener creates
 * LBNpcGrid, whose goAndGet creates LBNpcTipGrid; both stay single because an existing instance is
 * kept. In the popup, editNum and goAndGet share numField: the first hands its text to the host's
 * keyboard, the second posts it with the user's token.
 */
#include "farm/activities/giftcode/lb_npc.h"

#include "core/host/lumivale_util.h"
#include "core/log/log4u.h"
#include "core/web/http_helper.h"
#include "farm/activities/activity_parts.h"
#include "scene/walking/player_controler.h"
#include "ui/prefabs.h"

namespace lumivale {

void LBNpcGrid::goAndGet() {
  if (!LBNpcTipGrid::Instance.get()) activity::OpenTemplate(gameObject(), LBNpcTipGrid::kPanel, &LBNpcTipGrid::RegisterPanel);
}

// Differs from the code popup's close, which only closes its dialog: leaving this panel must also
// give walking back.
void LBNpcGrid::close() { activity::closeAndWalk(gameObject()); }

void LBNpcGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {800, 640});
    auto* grid = root.AddComponent<LBNpcGrid>();
    activity::Title(root, "礼包使者", 250);
    activity::Plain(root, "intro", {680, 200}, {0, 60}, 30)->setText("有礼包码吗？在这里输入礼包码，就能领取对应的礼包。");
    activity::PanelButton(root, "BtnGet", "领取礼包", {-150, -220}, grid, &LBNpcGrid::goAndGet, {240, 90});
    activity::PanelButton(root, "BtnClose", "关闭", {150, -220}, grid, &LBNpcGrid::close, {240, 90});
  });
}

void LBNpcTipGrid::editNum() {
  // The present text goes along to the keyboard; a missing field counts as empty text.
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "LBNpcTipGrid", "num", "string", numField.get() ? numField->text() : std::string());
}

void LBNpcTipGrid::goAndGet() {
  ui::InputField* field = numField.get();
  // Without a field or a code there is nothing to redeem, so no request is made.
  if (!field || field->text().empty()) return;
  try {
    // The answer matters only when it refuses: its text is the toast.
    HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse(
        "/invoke/card/getAward", {{"Token", activity::token()}, {"code", field->text()}}, 5));
  } catch (const HttpHelper::Failure& failure) {
    // The failure ends here and does not reach the click handler. The popup stays open with the
    // code still in the field, so the user can correct it.
    Log4U::LogInfo("getAward: ", failure.what());
  }
}

void LBNpcTipGrid::close() { InventorySystem::closeDialog(gameObject()); }

void LBNpcTipGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 520});
    auto* grid = root.AddComponent<LBNpcTipGrid>();
    activity::Title(root, "请输入礼包码", 190);
    ui::InputField* field = ui::Widgets::MakeInputField(&root, "numField", "点击输入礼包码", {560, 80}, {0, 40});
    if (ui::Text* shown = field->textComponent.get()) {
      // With rich text off, characters typed as markup show as they are instead of styling the
      // code.
      shown->setSupportRichText(false);
      shown->setFontSize(32);
    }
    grid->numField = field;
    // The field itself acts as a button: a tap on it runs editNum.
    InventorySystem::OnDialogClick(activity::ButtonOn(field->gameObject()), grid, &LBNpcTipGrid::editNum);
    activity::PanelButton(root, "BtnOk", "领取", {-140, -160}, grid, &LBNpcTipGrid::goAndGet, {220, 80});
    activity::PanelButton(root, "BtnCancel", "取消", {140, -160}, grid, &LBNpcTipGrid::close, {220, 80});
  });
}

void LBNpcPanelOpener::openGrid() {
  if (!LBNpcGrid::Instance.get()) activity::OpenTemplate(gameObject(), LBNpcGrid::kPanel, &LBNpcGrid::RegisterPanel);
}

}  // namespace lumivale
