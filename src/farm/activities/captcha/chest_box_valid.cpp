/*
 * Runs the captcha dialog from opening to answer. The opener makes sure the dialog exists and
 * hands it the check's text and type, which also fetches a picture. From there the user can fetch
 * another picture, edit the answer, and confirm or cancel, with the type choosing the command that
 * is sent. A running number ties each picture request to the dialog's latest fetch. Confirming
 * leaves the dialog open, while cancelling closes it at once.
 */
#include "farm/activities/captcha/chest_box_valid.h"

#include "core/host/lumivale_util.h"
#include "core/web/download_handle.h"
#include "core/web/global_vars.h"
#include "farm/activities/activity_parts.h"
#include "platform/http_client.h"
#include "ui/prefabs.h"
#include "ui/sprite.h"

namespace lumivale {

std::string ChestBoxValidGrid::captchaUrl() {
  return GlobalVars::webRoot + "/invoke/main/captcha?" + platform::formEncode({{"Token", activity::token()}});
}

void ChestBoxValidGrid::init(const std::string& randStr, int32_t type) {
  rand_str = randStr;
  checkType = type;
  refreshImg();
}

// The number goes up before the task starts, which outdates any request still running: if fetch 1
// is loading and this makes fetch 2, the first one finds 2 where it expects 1 and drops its
// picture.
void ChestBoxValidGrid::refreshImg() { StartCoroutine(loadValidImg(++fetches_)); }

// The parameters are held by value because they are needed after the wait, when the caller's own
// copies may be gone.
engine::Task ChestBoxValidGrid::loadCaptcha(engine::Ref<ui::Image> image, std::function<bool()> stillWanted) {
  // A plain transfer, not the download cache: every fetch is a new picture at the same address.
  auto request = DownloadHandle::Start(captchaUrl());
  co_await request->wait();
  // Asked only after the wait, since a newer fetch can start meanwhile. A failed or outdated
  // request leaves the present picture in place.
  if (!stillWanted() || request->hasError()) co_return;
  auto texture = request->texture();
  if (!texture) co_return;
  if (ui::Image* shown = image.get()) shown->sprite = ui::Sprite::FromTexture(std::move(texture));
}

engine::Task ChestBoxValidGrid::loadValidImg(uint32_t fetch) {
  // The check may run after the dialog is gone, so it holds a Ref and tests it instead of
  // capturing `this`.
  engine::Ref<ChestBoxValidGrid> self = this;
  return loadCaptcha(valid_img, [self, fetch] {
    ChestBoxValidGrid* g = self.get();
    return g && g->fetches_ == fetch;
  });
}

void ChestBoxValidGrid::editCode() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "ChestBoxValidGrid", "validCode", "string",
                       valid_input.get() ? valid_input->text() : std::string());
}

void ChestBoxValidGrid::confirm() {
  const std::string answer = valid_input.get() ? valid_input->text() : std::string();
  // Only type 1 sends rand_str back with the answer; a type other than 1 or 2 sends nothing.
  if (checkType == 2) {
    activity::send("fi", Json{{"Token", activity::token()}, {"captcha", answer}});
  } else if (checkType == 1) {
    activity::send("he", Json{{"Token", activity::token()}, {"captcha", answer}, {"rand_str", rand_str}});
  }
}

void ChestBoxValidGrid::quitefuc() {
  // Cancelling a type 1 check sends nothing and just closes.
  if (checkType == 2) activity::send("fy", Json::object());
  close();
}

void ChestBoxValidGrid::close() { InventorySystem::closeDialog(gameObject()); }

void ChestBoxValidGrid::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 620});
    auto* grid = root.AddComponent<ChestBoxValidGrid>();
    activity::Title(root, "请输入验证码", 240);
    grid->valid_img = activity::Picture(root, "valid_img", {320, 128}, {-100, 90});
    activity::PanelButton(root, "BtnRefresh", "换一张", {230, 90}, grid, &ChestBoxValidGrid::refreshImg, {180, 80});
    ui::InputField* field = ui::Widgets::MakeInputField(&root, "valid_input", "点击输入验证码", {520, 80}, {0, -60});
    if (ui::Text* shown = field->textComponent.get()) {
      // Typed tags are shown as plain characters, so the user sees exactly what will be sent.
      shown->setSupportRichText(false);
      shown->setFontSize(32);
    }
    grid->valid_input = field;
    // The field's object also gets a button, so a tap on it leads to editCode.
    InventorySystem::OnDialogClick(activity::ButtonOn(field->gameObject()), grid, &ChestBoxValidGrid::editCode);
    activity::PanelButton(root, "BtnOk", "确定", {-140, -210}, grid, &ChestBoxValidGrid::confirm, {220, 80});
    activity::PanelButton(root, "BtnCancel", "取消", {140, -210}, grid, &ChestBoxValidGrid::quitefuc, {220, 80});
  });
}

void ChestBoxValidOpener::openValid(const std::string& randStr, int32_t checkType) {
  if (!ChestBoxValidGrid::Instance.get())
    activity::OpenTemplate(gameObject(), ChestBoxValidGrid::kPanel, &ChestBoxValidGrid::RegisterPanel);
  // Instance is read again because the opening above may have just created the dialog; if that
  // failed, nothing happens. A dialog already open takes the new text and type and fetches a new
  // picture.
  if (ChestBoxValidGrid* grid = ChestBoxValidGrid::Instance.get()) grid->init(randStr, checkType);
}

}  // namespace lumivale
