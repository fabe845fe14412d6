/*
 * Shows the captcha dialog for a red envelope and sends the claim. The tap slot filled by
 * RegisterHongbaoValid leads to the opener, which creates the dialog if none is live and calls
 * init with the envelope's id string. init keeps that string and starts the captcha load, so it
 * has to run before confirm sends it along with the typed code.
 */
#include "social/marriage/hongbao_valid.h"

#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "engine/component_registry.h"
#include "farm/activities/captcha/chest_box_valid.h"
#include "inventory/items/count_dialog.h"
#include "scene/walking/tap_openers.h"
#include "social/family/family_panel_parts.h"
#include "social/marriage/marry_common.h"
#include "ui/prefabs.h"
#include "ui/widgets.h"

namespace lumivale {

void HongbaoValidGrid::init(const std::string& randStr) {
  rand_str = randStr;
  loadValidImg();
}

void HongbaoValidGrid::loadValidImg() {
  // Each load takes the next number, and the callback answers true only while the dialog lives and
  // its number is the latest. After two quick refreshes numbered 2 and 3, load 2 gets false and
  // load 3 gets true.
  const uint32_t fetch = ++fetches_;
  engine::Ref<HongbaoValidGrid> self = this;
  StartCoroutine(ChestBoxValidGrid::loadCaptcha(valid_img, [self, fetch] {
    HongbaoValidGrid* g = self.get();
    return g && g->fetches_ == fetch;
  }));
}

void HongbaoValidGrid::editCode() {
  // The names "HongbaoValidGrid" and "validCode" must match the row registered in
  // RegisterHongbaoValid, which ties them to valid_input.
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "HongbaoValidGrid", "validCode", "string", valid_input.get() ? valid_input->text() : std::string());
}

void HongbaoValidGrid::confirm() {
  // The body carries the login token: it is sent, never logged.
  marry::send("hb", Json{{"Token", marry::token()}, {"captcha", valid_input.get() ? valid_input->text() : std::string()},
                         {"rand_str", rand_str}});
}

void HongbaoValidGrid::close() { marry::close(gameObject()); }

void HongbaoValidGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 620});
    auto* grid = root.AddComponent<HongbaoValidGrid>();
    familyparts::Title(root, "抢红包", 240);
    grid->valid_img = ui::Widgets::MakeImage(&root, "valid_img", {320, 128}, {-100, 90});
    familyparts::PanelButton(root, "BtnRefresh", "换一张", {230, 90}, grid, &HongbaoValidGrid::refreshImg, {180, 80});
    grid->valid_input = familyparts::TypedField(root, "valid_input", "点击输入验证码", {520, 80}, {0, -60}, grid,
                                                &HongbaoValidGrid::editCode);
    familyparts::PanelButton(root, "BtnOk", "确定", {-140, -210}, grid, &HongbaoValidGrid::confirm, {220, 80});
    familyparts::PanelButton(root, "BtnCancel", "取消", {140, -210}, grid, &HongbaoValidGrid::close, {220, 80});
  });
}

void HongbaoValidOpener::openValid(const std::string& randStr) {
  if (!HongbaoValidGrid::Instance.get()) marry::openPopup(gameObject(), HongbaoValidGrid::kPanel, &HongbaoValidGrid::RegisterPanel);
  // An open dialog is reused: init gives it the new id string and a fresh captcha. Instance is
  // read again because openPopup may have just filled it.
  if (HongbaoValidGrid* grid = HongbaoValidGrid::Instance.get()) grid->init(randStr);
}

void RegisterHongbaoValid() {
  engine::ComponentRegistry::Register<HongbaoValidOpener>("HongbaoValidOpener");
  HongbaoValidGrid::RegisterPanel();
  KeyboardRouter::Register("HongbaoValidGrid", "validCode", &HongbaoValidGrid::valid_input);
  TapOpeners::slots().openHongbaoValid = [](const std::string& name) {
    if (HongbaoValidOpener* opener = HongbaoValidOpener::Instance.get()) opener->openValid(name);
  };
}

}  // namespace lumivale
