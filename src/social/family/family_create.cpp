/*
 * Runs the popup that founds a family and the prompt that leads a user without one to the shop.
 * The popup gathers a name and perhaps a picture path, passes copies to a coroutine on
 * FamilyCreateOpener and closes. That coroutine posts the founding, stores the new id in User, has
 * FamilyManagerOpener load the family panel and then uploads the picture. The upload has to come
 * last because it needs the id from the founding answer.
 */
#include "social/family/family_create.h"

#include "core/dialogs/bottom.h"
#include "core/dialogs/single_instance.h"
#include "core/host/host_message.h"
#include "core/host/host_picture.h"
#include "core/host/lumivale_util.h"
#include "core/log/log4u.h"
#include "core/state/user.h"
#include "core/web/des_utils.h"
#include "core/web/global_vars.h"
#include "engine/application.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"
#include "social/family/family_manager.h"
#include "social/family/family_panel_parts.h"
#include "social/family/family_requests.h"
#include "ui/prefabs.h"
#include "ui/sprite.h"
#include "ui/widgets.h"

namespace lumivale {

using InventorySystem::OnDialogClick;

// ---- creation popup ----

void FamilyCreateManager::initData(int32_t itemId) { item_id = itemId; }

// The keyboard opens with the text already in the field, so the user goes on editing and does not
// start over.
void FamilyCreateManager::editNameInfo() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, "FamilyCreateManager", "name_text", "string", name_text.get() ? name_text->text() : std::string());
}

// On other platforms a tap on the emblem does nothing. The choice does not come back from this
// call but later, through message().
void FamilyCreateManager::CallAndroid() {
  if (engine::Application::isAndroid()) HostMessage::startPhoto();
}

void FamilyCreateManager::message(const std::string& picked) {
  auto address = HostPicture::localUrl(picked);
  if (!address) return;
  // Stored before the preview has loaded, so tapping create during the fetch still sends the
  // picture. A path that localUrl turns down leaves the earlier choice in place.
  path = picked;
  StartCoroutine(preview(*address));
}

engine::Task FamilyCreateManager::preview(std::string address) {
  std::shared_ptr<engine::Texture2D> texture;
  // The texture pointer refers to a local of this coroutine, which stays alive across the await,
  // so the fetch can write to it later.
  engine::Task fetch = family::fetchPicture(std::move(address), &texture, true);
  co_await fetch;
  // Without a texture the popup keeps the emblem it already shows.
  if (!texture) co_return;
  if (CircleImage* image = head_img.get()) image->setSprite(ui::Sprite::FromTexture(std::move(texture)));
}

void FamilyCreateManager::createFamily() {
  const std::string name = name_text.get() ? name_text->text() : std::string();
  if (name.empty()) return family::toast(kNameMissing);
  // name, item_id and path are copied into the coroutine's parameters, so nothing in it reads the
  // popup after it has closed.
  if (FamilyCreateOpener* opener = FamilyCreateOpener::Instance.get())
    opener->StartCoroutine(httpCreate(*opener, name, item_id, path));
  // Closes without waiting for the server, so a refused founding does not leave the popup open for
  // another try.
  close();
}

void FamilyCreateManager::close() { InventorySystem::closeDialog(gameObject()); }

engine::Task FamilyCreateManager::httpCreate(engine::Behaviour& runner, std::string name, int32_t itemId,
                                             std::string picture) {
  family::Reply reply;
  engine::Task call = family::post(runner, "/invoke/gang/found", {{"item_id", std::to_string(itemId)}, {"name", name}}, &reply);
  co_await call;
  if (!reply.ok()) co_return;
  int32_t gangId = 0;
  const bool read = family::readAnswer("gang/found", [&] { gangId = BodyReader(reply.body).asInt("gang_id"); });
  // An answer that cannot be read stops here, before User is touched, so the id 0 set above never
  // replaces the user's family.
  if (!read) co_return;
  if (User* user = User::instance.get()) user->gang_id = gangId;
  // Started on its own opener and not awaited, so the panel loads while the upload runs. This is
  // why uploadLogo has to refresh the emblem of a panel that is already open.
  if (FamilyManagerOpener* opener = FamilyManagerOpener::Instance.get()) opener->StartCoroutine(opener->httpGetMyGangInfo());
  // The picture is optional; without one the founding is complete at this point.
  if (picture.empty()) co_return;
  engine::Task upload = uploadLogo(runner, gangId, picture);
  co_await upload;
}

// Both ids go in as JSON numbers, so 12 is written as 12 and not as "12", and the dumped text is
// what gets encoded.
std::string FamilyCreateManager::descriptor(int32_t userId, int32_t gangId) {
  Json plain = Json::object();
  plain["userid"] = userId;
  plain["gang_id"] = gangId;
  return DESUtils::Encode(plain.dump());
}

engine::Task FamilyCreateManager::uploadLogo(engine::Behaviour& runner, int32_t gang_id, std::string picture) {
  // The file is read only now, after the founding. If it has gone in the meantime, the family
  // stays founded and just gets no emblem of its own.
  auto bytes = HostPicture::readLocal(picture);
  if (!bytes) co_return;
  const int32_t founder = User::instance ? User::instance->user_id : 0;
  bool uploaded = false;
  // The order and names of the parts matter: file1 carries the descriptor and file2 the raw bytes
  // of the picture, both without a file name.
  engine::Task call = family::uploadEmblem(runner, GlobalVars::upfileURL, {{"Token", family::token()}, {"types", "set,png"}},
                                {platform::MultipartPart{"file1", std::nullopt, {}, descriptor(founder, gang_id)},
                                 platform::MultipartPart{"file2", std::nullopt, {}, std::string(bytes->begin(), bytes->end())}},
                                &uploaded);
  co_await call;
  // The family panel that opened meanwhile still shows the default emblem.
  if (!uploaded) co_return;
  // By the time the upload ends the panel may be closed or show another family, so the ids are
  // compared first. The fetch runs on the panel because the image it fills belongs to that panel.
  if (FamilyManager* panel = FamilyManager::Instance.get(); panel && panel->gang_id == gang_id && panel->gangImg.get())
    panel->StartCoroutine(family::showPicture(family::emblemUrl(gang_id), engine::Ref<BaseImage>(panel->gangImg.get()), true));
}

// The name is registered once. The builder captures nothing and works on the root it is given, so
// no popup has to exist at this point.
void FamilyCreateManager::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {800, 760});
    auto* popup = root.AddComponent<FamilyCreateManager>();
    familyparts::Title(root, "创建家族", 320);
    familyparts::Caption(root, "NameCaption", "家族名称", {-250, 180});
    popup->name_text = familyparts::TypedField(root, "name_text", "请输入家族名称", {460, 70}, {80, 180}, popup,
                                               &FamilyCreateManager::editNameInfo);
    popup->head_img = familyparts::Emblem(root, "head_img", {200, 200}, {0, -30}, popup, &FamilyCreateManager::CallAndroid);
    familyparts::Caption(root, "EmblemCaption", "点击选择家族徽章", {0, -160});
    OnDialogClick(ui::Widgets::MakeButton(&root, "BtnCreate", "创建", {220, 80}, {-140, -280}), popup,
                  &FamilyCreateManager::createFamily);
    OnDialogClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {220, 80}, {140, -280}), popup,
                  &FamilyCreateManager::close);
  });
}

void FamilyCreateOpener::openPanel() {
  FamilyCreateManager::RegisterPanel();
  OpenPanelPopup(gameObject(), FamilyCreateManager::kPanel);
}

// ---- the prompt without a family ----

void FamilyBuyOrder::buyOrder() {
  // With no shop registered the prompt still closes, so the button never leaves the user stuck.
  if (openPropShop) openPropShop();
  // The same value that FamilyManagerOpener passes when it opens the family panel; closing that
  // panel passes 0.
  Bottom::showMicOrNot(1);
  InventorySystem::closeDialog(gameObject());
}

void FamilyBuyOrder::close() { InventorySystem::closeDialog(gameObject()); }

void FamilyBuyOrder::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 460});
    auto* prompt = root.AddComponent<FamilyBuyOrder>();
    familyparts::Title(root, "家族", 170);
    ui::Text* text = ui::Widgets::Label(&root, "Tip", kPrompt, {640, 160}, {0, 30});
    text->setFontSize(30);
    OnDialogClick(ui::Widgets::MakeButton(&root, "BtnBuy", "去购买", {220, 80}, {-140, -140}), prompt, &FamilyBuyOrder::buyOrder);
    OnDialogClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {220, 80}, {140, -140}), prompt, &FamilyBuyOrder::close);
  });
}

void FamilyBuyOrderOpener::openPanel() {
  // A prompt that is already open stays as it is, so repeated answers without a family do not
  // stack popups.
  if (FamilyBuyOrder::Instance.get()) return;
  FamilyBuyOrder::RegisterPanel();
  OpenPanelPopup(gameObject(), FamilyBuyOrder::kPanel);
}

}  // namespace lumivale
