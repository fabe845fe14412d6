/*
 * Opens small question popups, posts the answer to the server and shows its reply as a toast. A
 * used item calls a slot set at registration, which calls an opener; the opener registers and
 * opens the panel if needed and then fills in its question. Expelling takes two popups: the first
 * turns a typed id into a nickname, the second asks and posts. The openers must exist in the
 * scene, because a new popup is opened on their game object.
 */
#include "social/master/master_popups.h"

#include "core/dialogs/result_tips.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "core/state/base_data.h"
#include "core/dialogs/rich_text.h"
#include "core/web/http_helper.h"
#include "engine/component_registry.h"
#include "engine/debug_log.h"
#include "inventory/items/count_dialog.h"
#include "inventory/items/tool_tip_setting.h"
#include "scene/menus/room_view.h"
#include "social/family/family_panel_parts.h"
#include "ui/prefabs.h"

namespace lumivale {

namespace {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

// The blocking post of these popups; nothing when the request failed (the popup then stays).
std::optional<Json> post(const std::string& path, WebForm form) {
  // Every request carries the session token, so callers pass only their own fields.
  form.insert(form.begin(), {"Token", BaseData::uuid});
  try {
    return HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(path, form, 5));
  } catch (const HttpHelper::Failure& e) {
    // Only this failure type becomes an empty result; other exceptions go on to the caller.
    engine::Debug::LogWarning(path + ": " + e.what());
    return std::nullopt;
  }
}

// Strings come back without their quotes and other values as JSON text, so 7 reads as "7". A
// missing or null member gives an empty string.
std::string member(const Json& reply, const char* key) {
  auto it = reply.find(key);
  if (it == reply.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Says the reply's "message", or the error after its prefix.
void tell(const Json& reply, const char* failurePrefix) {
  // The mere presence of "error" decides, so a null error still shows the prefix, with nothing
  // after it.
  if (reply.contains("error")) toast(failurePrefix + member(reply, "error"));
  else toast(member(reply, "message"));
}

// A popup that is already open is returned as it is, even without a holder, so the caller's init
// refills it instead of stacking a second one. The result can be null, and callers must check it.
template <class Panel>
Panel* openOnce(engine::GameObject* holder) {
  if (!Panel::Instance.get() && holder) {
    Panel::RegisterPanel();
    OpenPanelPopup(*holder, Panel::kPanel);
  }
  return Panel::Instance.get();
}

// Writes the label into the popup's own field, so the popup component has to be added to the root
// before this is called.
void question(engine::GameObject& root, engine::Ref<ui::Text>& label) {
  InventorySystem::MakeDialogRoot(root, {760, 420});
  familyparts::Title(root, "提示", 150);
  label = familyparts::Plain(root, "label_text", {660, 120}, {0, 20}, 30);
}

// The cancel control closes its popup (the handler itself does nothing).
template <class T>
void cancelButton(engine::GameObject& root, T* popup, glm::vec2 at) {
  ui::Button* cancel = familyparts::PanelButton(root, "BtnCancel", "取消", at, popup, &T::cancle, {220, 80});
  // The reference is weak in effect: it is resolved at the click, and a root that is gone by then
  // is skipped.
  cancel->onClick.AddListener([go = engine::Ref<engine::GameObject>(&root)] {
    if (engine::GameObject* g = go.get()) InventorySystem::closeDialog(*g);
  });
}

}  // namespace

void DelMaster::init(const std::string& name) {
  if (ui::Text* label = label_text.get()) label->setText("确认与您的师父\"" + name + "\"脱离师徒关系?");
}

// A reply closes the popup whether it reports success or an error; without one it stays open and
// the user can press again.
void DelMaster::confirm() {
  auto reply = post("/invoke/master/offMaster", {});
  if (!reply) return;
  tell(*reply, "删除失败！原因：");
  InventorySystem::closeDialog(gameObject());
}

void DelMaster::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    auto* popup = root.AddComponent<DelMaster>();
    question(root, popup->label_text);
    familyparts::PanelButton(root, "BtnOk", "确定", {-140, -130}, popup, &DelMaster::confirm, {220, 80});
    cancelButton(root, popup, {140, -130});
  });
}

void DelStudent::init(int32_t userId, const std::string& name) {
  // The label shows only the name, so the id has to be kept here for confirm to post.
  user_id = userId;
  if (ui::Text* label = label_text.get()) label->setText("确认将您的徒弟\"" + name + "\"逐出师门?");
}

void DelStudent::confirm() {
  auto reply = post("/invoke/master/offDisciple", {{"user_id", user_id}});
  if (!reply) return;
  tell(*reply, "驱出失败！原因：");
  InventorySystem::closeDialog(gameObject());
}

void DelStudent::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    auto* popup = root.AddComponent<DelStudent>();
    question(root, popup->label_text);
    familyparts::PanelButton(root, "BtnOk", "确定", {-140, -130}, popup, &DelStudent::confirm, {220, 80});
    cancelButton(root, popup, {140, -130});
  });
}

void DelStudentNamePanel::editUserId() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(30, "DelStudentNamePanel", "userid", "int", userid_input.get() ? userid_input->text() : std::string());
}

void DelStudentNamePanel::confirm() {
  ui::InputField* input = userid_input.get();
  // An empty field is ignored without a message.
  if (!input || input->text().empty()) return;
  // Only a whole number names a disciple.
  const auto id = InventorySystem::fieldCount(userid_input);
  if (!id) return;
  auto reply = post("/invoke/master/getDiscipleInfo", {{"user_id", *id}});
  if (!reply) return;
  // The popup stays open on an unknown id so that it can be corrected.
  if (reply->contains("error")) return toast("失败！原因：" + member(*reply, "error"));
  // The question opens on the opener's object, not on this popup, so closing this one next does
  // not take it along.
  DelStudentOperner::open(*id, member(*reply, "nickname"));
  InventorySystem::closeDialog(gameObject());
}

void DelStudentNamePanel::RegisterPanel() {
  if (ui::Prefabs::Has(kPanel)) return;
  ui::Prefabs::Register(kPanel, [](engine::GameObject& root) {
    InventorySystem::MakeDialogRoot(root, {760, 460});
    auto* popup = root.AddComponent<DelStudentNamePanel>();
    familyparts::Title(root, "逐出徒弟", 170);
    familyparts::Caption(root, "IdCaption", "徒弟ID", {-250, 40}, {160, 50});
    popup->userid_input = familyparts::TypedField(root, "userid_input", "请输入徒弟的ID", {440, 70}, {80, 40}, popup,
                                                  &DelStudentNamePanel::editUserId, true);
    familyparts::PanelButton(root, "BtnOk", "确定", {-140, -140}, popup, &DelStudentNamePanel::confirm, {220, 80});
    cancelButton(root, popup, {140, -140});
  });
}

void DelMasterOperner::open(const std::string& name) {
  DelMasterOperner* opener = Instance.get();
  // A null opener is passed on as a null holder, which openOnce treats as nothing to open on.
  if (DelMaster* popup = openOnce<DelMaster>(opener ? &opener->gameObject() : nullptr)) popup->init(name);
}

void DelStudentOperner::open(int32_t userId, const std::string& name) {
  DelStudentOperner* opener = Instance.get();
  if (DelStudent* popup = openOnce<DelStudent>(opener ? &opener->gameObject() : nullptr)) popup->init(userId, name);
}

void DelStudentNameOperner::open() {
  DelStudentNameOperner* opener = Instance.get();
  // The result is dropped because this popup has no text to fill in: the user types the id.
  openOnce<DelStudentNamePanel>(opener ? &opener->gameObject() : nullptr);
}

void RegisterMasterPopups() {
  engine::ComponentRegistry::Register<DelMasterOperner>("DelMasterOperner");
  engine::ComponentRegistry::Register<DelStudentOperner>("DelStudentOperner");
  engine::ComponentRegistry::Register<DelStudentNameOperner>("DelStudentNameOperner");
  DelMaster::RegisterPanel();
  DelStudent::RegisterPanel();
  DelStudentNamePanel::RegisterPanel();
  // Sends the keyboard's text for this panel and field to userid_input, the counterpart of
  // editUserId.
  KeyboardRouter::Register("DelStudentNamePanel", "userid", &DelStudentNamePanel::userid_input);
  // Item code reaches these popups through the slots alone. The master's name comes with the call,
  // while the disciple is chosen in the popup, so that slot takes no argument.
  auto& use = InventorySystem::ItemUseSlots::slots();
  use.openDelMaster = [](const std::string& nickname) { DelMasterOperner::open(nickname); };
  use.openDelStudent = [] { DelStudentNameOperner::open(); };
}

}  // namespace lumivale
