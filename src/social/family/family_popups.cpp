/*
 * Runs four family popups: rename, member title, invite and received invitation. An opener
 * registers the popup's builder and opens it; the builder creates the widgets and ties the buttons
 * to the popup's methods. Rename and title go out as HTTP requests in coroutines run by the
 * opener, and their results are applied once the reply is ok. Inviting and answering an invitation
 * send a packet and close without waiting. The title and invitation popups have to be filled
 * through initData or showInfo after opening, since the builder knows no user or family.
 */
#include "social/family/family_popups.h"

#include "core/host/lumivale_util.h"
#include "core/net/network_manager.h"
#include "core/state/user.h"
#include "core/widgets/text_under_line.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"
#include "social/family/family_manager.h"
#include "social/family/family_panel_parts.h"
#include "social/family/family_requests.h"
#include "ui/prefabs.h"

namespace lumivale {

namespace {

using familyparts::PanelButton;

// A field that is gone counts as empty text. Without a LumivaleUtil the tap does nothing.
void keyboard(const char* panel, const char* key, const char* type, const engine::Ref<ui::InputField>& field) {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, panel, key, type, field.get() ? field->text() : std::string());
}

std::string textOf(const engine::Ref<ui::InputField>& field) { return field.get() ? field->text() : std::string(); }

// Without a NetworkManager nothing goes out and the caller is not told, so Invite and reply close
// their popup either way.
void send(const char* code, Json body) {
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

// The answer's "content", when it has one, is what the server has to say about the change.
void showContent(const Json& answer) {
  if (auto it = answer.find("content"); it != answer.end() && it->is_string()) family::toast(it->get<std::string>());
}

// Panel needs a static RegisterPanel and a kPanel name. Registering comes first because the popup
// is then opened by that name.
template <class Panel>
void open(engine::GameObject& holder) {
  Panel::RegisterPanel();
  OpenPanelPopup(holder, Panel::kPanel);
}

}  // namespace

// ---- rename ----

void FamilyChgName::editNameInfo() { keyboard("FamilyChgName", "name_text", "string", name_text); }

// A failed check leaves the popup open so that the entry can be corrected. The family is checked
// first, so a user without one is told that even when the field is empty.
void FamilyChgName::changeName() {
  const int32_t gangId = User::instance ? User::instance->gang_id : 0;
  if (gangId <= 0) return family::toast(kNoFamily);
  const std::string name = textOf(name_text);
  if (name.empty()) return family::toast(kNameMissing);
  if (FamilyChgNameOpener* opener = FamilyChgNameOpener::Instance.get())
    opener->StartCoroutine(httpChange(*opener, gangId, name));
  close();
}

// Being static, it cannot reach the popup, which changeName closes right after starting it. The id
// and name are taken by value and the reply lives in the coroutine, so all three stay valid across
// the wait.
engine::Task FamilyChgName::httpChange(engine::Behaviour& runner, int32_t gangId, std::string name) {
  family::Reply reply;
  engine::Task call = family::post(runner, "/invoke/gang/rename", {{"gang_id", std::to_string(gangId)}, {"name", name}}, &reply);
  co_await call;
  if (!reply.ok()) co_return;
  showContent(reply.body);
  // The family is called so from now on, in the user's record and on an open panel.
  if (User* user = User::instance.get(); user && user->gang_id == gangId) user->gang_name = name;
  // As with the user's record, the id is compared again because the family may have changed during
  // the wait: the new name of family 7 must not label a panel that now shows family 9.
  if (FamilyManager* panel = FamilyManager::Instance.get(); panel && panel->gang_id == gangId)
    if (ui::Text* label = panel->family_name.get()) label->setText(name);
}

void FamilyChgName::close() { InventorySystem::closeDialog(gameObject()); }

void FamilyChgName::RegisterPanel() {
  // A second registration is skipped. The builder captures nothing and works on the root it is
  // handed, so each popup built gets its own fields.
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 460});
    auto* popup = root.AddComponent<FamilyChgName>();
    familyparts::Title(root, "家族改名", 170);
    familyparts::Caption(root, "NameCaption", "新名称", {-250, 40}, {160, 50});
    popup->name_text = familyparts::TypedField(root, "name_text", "请输入新的家族名称", {440, 70}, {80, 40}, popup,
                                               &FamilyChgName::editNameInfo);
    PanelButton(root, "BtnOk", "确定", {-140, -140}, popup, &FamilyChgName::changeName, {220, 80});
    PanelButton(root, "BtnClose", "关闭", {140, -140}, popup, &FamilyChgName::close, {220, 80});
  });
}

// ---- member title ----

void FamilyChgTitle::initData(int32_t userId, const std::string& userName, int32_t gangId) {
  // changeTitle sends these ids as they are, and they are 0 until set here, so call this before
  // the user can confirm.
  user_id = userId;
  gang_id = gangId;
  if (ui::Text* label = userName_text.get()) label->setText(userName);
}

void FamilyChgTitle::editTitleInfo() { keyboard("FamilyChgTitle", "title_text", "string", title_text); }

void FamilyChgTitle::changeTitle() {
  const std::string title = textOf(title_text);
  if (title.empty()) return family::toast(kTitleMissing);
  if (FamilyChgTitleOpener* opener = FamilyChgTitleOpener::Instance.get())
    opener->StartCoroutine(httpChange(*opener, gang_id, user_id, title));
  close();
}

engine::Task FamilyChgTitle::httpChange(engine::Behaviour& runner, int32_t gangId, int32_t userId, std::string title) {
  family::Reply reply;
  engine::Task call = family::post(runner, "/invoke/gang/title",
                        {{"gang_id", std::to_string(gangId)}, {"user_id", std::to_string(userId)}, {"title", title}}, &reply);
  co_await call;
  if (!reply.ok()) co_return;
  showContent(reply.body);
  // Unlike a new family name, the title is not written into a label here; an open panel is told to
  // refresh its members instead.
  if (FamilyManager* panel = FamilyManager::Instance.get()) panel->refreshMemberInfo();
}

void FamilyChgTitle::close() { InventorySystem::closeDialog(gameObject()); }

void FamilyChgTitle::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 520});
    auto* popup = root.AddComponent<FamilyChgTitle>();
    familyparts::Title(root, "修改称谓", 200);
    familyparts::Caption(root, "MemberCaption", "成员", {-250, 90}, {160, 50});
    popup->userName_text = familyparts::Plain(root, "userName_text", {440, 50}, {80, 90});
    familyparts::Caption(root, "TitleCaption", "称谓", {-250, -10}, {160, 50});
    popup->title_text = familyparts::TypedField(root, "title_text", "请输入称谓", {440, 70}, {80, -10}, popup,
                                                &FamilyChgTitle::editTitleInfo);
    PanelButton(root, "BtnOk", "确定", {-140, -170}, popup, &FamilyChgTitle::changeTitle, {220, 80});
    PanelButton(root, "BtnClose", "关闭", {140, -170}, popup, &FamilyChgTitle::close, {220, 80});
  });
}

// ---- inviting ----

void FamilyInviteManager::editIDInfo() { keyboard("FamilyInviteManager", "id_info", "int", ID_text); }

void FamilyInviteManager::Invite() {
  // Only a whole number names a user.
  const auto id = InventorySystem::fieldCount(ID_text);
  // Without a number the popup stays open for another try. The dereference of id below relies on
  // this check.
  if (!id) return family::toast(kIdMissing);
  Json body = Json::object();
  body["to_user"] = *id;
  send("Da", std::move(body));
  close();
}

void FamilyInviteManager::close() { InventorySystem::closeDialog(gameObject()); }

void FamilyInviteManager::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 460});
    auto* popup = root.AddComponent<FamilyInviteManager>();
    familyparts::Title(root, "邀请成员", 170);
    familyparts::Caption(root, "IdCaption", "用户ID", {-250, 40}, {160, 50});
    popup->ID_text = familyparts::TypedField(root, "ID_text", "请输入对方的ID", {440, 70}, {80, 40}, popup,
                                             &FamilyInviteManager::editIDInfo, true);
    PanelButton(root, "BtnInvite", "邀请", {-140, -140}, popup, &FamilyInviteManager::Invite, {220, 80});
    PanelButton(root, "BtnClose", "关闭", {140, -140}, popup, &FamilyInviteManager::close, {220, 80});
  });
}

// ---- an invitation received ----

void FamilyReceiveInvite::showInfo(int32_t, const std::string& from_userName, int32_t gangId, const std::string& gangName) {
  // The sender's id is left unnamed because it is not used. The name goes into the label before
  // the underline is made, as the label is the line's target text.
  if (ui::Text* name = userName_txt.get()) {
    name->setText(from_userName);
    if (auto* line = name->gameObject().GetComponent<TextUnderLine>()) line->CreatUnderLine();
  }
  gang_id = gangId;
  gang_name = gangName;
  if (ui::Text* tip = tip_txt.get()) tip->setText("邀请你加入\"" + gangName + "\"家族。您是否同意?");
}

void FamilyReceiveInvite::reply(int32_t answer) {
  if (answer == 1)
    if (User* user = User::instance.get()) {
      // Agreeing writes the family kept by showInfo into the user's record before the packet goes
      // out; refusing leaves the record alone. Both answers then take the same path and differ
      // only in the number sent.
      user->gang_id = gang_id;
      user->gang_name = gang_name;
    }
  Json body = Json::object();
  body["answer"] = answer;
  send("Db", std::move(body));
  close();
}

void FamilyReceiveInvite::close() { InventorySystem::closeDialog(gameObject()); }

void FamilyReceiveInvite::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {800, 460});
    auto* popup = root.AddComponent<FamilyReceiveInvite>();
    familyparts::Title(root, "家族邀请", 170);
    ui::Text* name = familyparts::Plain(root, "userName_txt", {640, 50}, {0, 80}, 30);
    // showInfo looks this component up on the label's own object, so it has to sit there and know
    // its text before an invitation is shown.
    name->gameObject().AddComponent<TextUnderLine>()->targetText = name;
    popup->userName_txt = name;
    popup->tip_txt = familyparts::Plain(root, "tip_txt", {640, 100}, {0, 0}, 30);
    PanelButton(root, "BtnAgree", "同意", {-140, -140}, popup, &FamilyReceiveInvite::agree, {220, 80});
    PanelButton(root, "BtnRefuse", "拒绝", {140, -140}, popup, &FamilyReceiveInvite::refuse, {220, 80});
  });
}

// ---- openers ----

void FamilyChgNameOpener::openPanel() {
  if (!FamilyChgName::Instance.get()) open<FamilyChgName>(gameObject());
}

void FamilyChgTitleOpener::openPanel() {
  if (!FamilyChgTitle::Instance.get()) open<FamilyChgTitle>(gameObject());
}

// This is the opener without a check of its own; the one for a received invitation does look at
// Instance first.
void FamilyInviteOpener::openPanel() { open<FamilyInviteManager>(gameObject()); }

void FamilyReceiveInviteOpener::openPanel() {
  if (!FamilyReceiveInvite::Instance.get()) open<FamilyReceiveInvite>(gameObject());
}

}  // namespace lumivale
