/*
 * Shows the menu for another avatar and turns its buttons into host calls, socket messages or web
 * requests. OpenMenu stores the avatar as the opener's target, opens the panel and asks the server
 * whether that user is a friend; the reply chooses between the add and delete buttons and starts
 * filling in id and picture. The menu keeps no user id of its own: handlers look it up through the
 * opener's target when tapped.
 */
#include "scene/menus/interaction_menu.h"

#include <algorithm>

#include "core/dialogs/popup.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/net/send_message_simple.h"
#include "core/state/base_data.h"
#include "core/state/base_data_features.h"
#include "core/state/user.h"
#include "core/state/task_constant.h"
#include "core/web/download_handle.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "core/web/http_tool.h"
#include "platform/json_body.h"
#include "scene/panels/action_panel_layout.h"
#include "scene/panels/double_action_panel.h"
#include "scene/menus/interaction_menu_opener.h"
#include "scene/menus/interaction_menu_slots.h"
#include "scene/avatars/player_property.h"
#include "scene/menus/room_view.h"
#include "scene/players/singleton_common.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

using Op = void (InteractionMenuCtl::*)();
// The order sets the position in the panel, and the name is both the label and the end of the
// object name. buildPanel looks up Btn_addFriend and Btn_delFriend again, so those two names must
// change together with the lookups.
const std::pair<const char*, Op> kButtons[] = {
    {"addFriend", &InteractionMenuCtl::addFriend},       {"delFriend", &InteractionMenuCtl::delFriend},
    {"showUserInfo", &InteractionMenuCtl::showUserInfo}, {"visitToHome", &InteractionMenuCtl::visitToHome},
    {"fastMail", &InteractionMenuCtl::fastMail},         {"addBlack", &InteractionMenuCtl::addBlack},
    {"doo", &InteractionMenuCtl::doo},                   {"sendDice", &InteractionMenuCtl::sendDice},
    {"toChatWithOther", &InteractionMenuCtl::toChatWithOther}, {"sendFlower", &InteractionMenuCtl::sendFlower},
    {"showFinger", &InteractionMenuCtl::showFinger},     {"openDoublePanel", &InteractionMenuCtl::openDoublePanel},
    {"hug", &InteractionMenuCtl::hug},                   {"downPlayer", &InteractionMenuCtl::downPlayer},
};

void buildPanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({600, 900});
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  ui::Image* picture = ui::Widgets::MakeImage(&root, "UserImg", {120, 120}, {-200, 380});
  ui::Text* id = ui::Widgets::Label(&root, "IdText", {}, {300, 40}, {0, 380});
  auto* menu = root.AddComponent<InteractionMenuCtl>();
  menu->userImg = picture;
  menu->id_text = id;
  engine::Ref<InteractionMenuCtl> ref = menu;
  int i = 0;
  for (const auto& [name, op] : kButtons) {
    // Two columns at x -140 and 140, with rows going down by 100 from y 280. Entry 5 (addBlack)
    // has i / 2 = 2, so it sits on the right at y 80.
    ui::Button* b = ui::Widgets::MakeButton(&root, std::string("Btn_") + name, name, {260, 90},
                                            {i % 2 == 0 ? -140.0f : 140.0f, 280.0f - 100.0f * static_cast<float>(i / 2)});
    // The init-capture copies the method pointer under its own name, because a plain capture of a
    // structured binding is not allowed before C++20.
    b->onClick.AddListener([ref, op = op] {
      if (InteractionMenuCtl* m = ref.get()) (m->*op)();
    });
    ++i;
  }
  // Both buttons are visible at first; showFriendOrNot later hides one of them.
  menu->addFriendObj = root.FindChild("Btn_addFriend");
  menu->delFriendObj = root.FindChild("Btn_delFriend");
}

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

// Writes an object with a single number: send("hi", "to_id", 7) sends {"to_id": 7}. The key goes
// in unescaped, so it must be a plain literal.
void send(const char* code, const char* key, int32_t value) {
  SendMessageSimple::getInstance()->sendMessage(code, std::string("{\"") + key + "\": " + std::to_string(value) + "}");
}

}  // namespace

// Pictures are grouped in folders by thousands of ids: user 1234567 is looked up under
// user/1234/1234567.png. The Ref is taken by value, so the coroutine owns its copy across the wait
// and can tell whether the image is still there.
engine::Task loadUserPicture(int32_t userId, engine::Ref<ui::Image> image) {
  auto download = DownloadHandle::Start(GlobalVars::getWebResURL("user/" + std::to_string(userId / 1000) + "/" +
                                                                 std::to_string(userId) +
                                                                 ".png?default=avata/ic_launcher.png"));
  co_await download->wait();
  // After a failed download the image keeps what it showed before.
  if (download->hasError()) co_return;
  if (auto texture = download->texture())
    if (ui::Image* i = image.get()) i->sprite = ui::Sprite::FromTexture(texture);
}

void InteractionMenuCtl::RegisterPanels() {
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
}

void InteractionMenuCtl::Awake() { ClaimSingleInstance(Instance, this); }

void InteractionMenuCtl::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void InteractionMenuCtl::showFriendOrNot(int isFriend) {
  // Values other than 0 and 1 leave both buttons as they are.
  if (isFriend != 0 && isFriend != 1) return;
  if (engine::GameObject* a = addFriendObj.get()) a->SetActive(isFriend == 0);
  if (engine::GameObject* d = delFriendObj.get()) d->SetActive(isFriend == 1);
}

void InteractionMenuCtl::setUserInfo(int32_t userId) {
  if (ui::Text* t = id_text.get()) t->setText("ID:" + std::to_string(userId));
  Log4U::LogInfo("InteractionMenuCtl: ID:", userId);
  StartCoroutine(loadUserPicture(userId, userImg));
}

void InteractionMenuCtl::last() {
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
}

// Follows opener, target and PlayerProperty anew at each call, and gives 0 when one of them is
// missing.
int32_t InteractionMenuCtl::targetId() const {
  InteractionMenuOpener* opener = InteractionMenuOpener::Instance.get();
  engine::GameObject* target = opener ? opener->target.get() : nullptr;
  auto* p = target ? target->GetComponent<PlayerProperty>() : nullptr;
  return p ? p->user_id : 0;
}

// Same path as targetId, with an empty name when a step is missing.
std::string InteractionMenuCtl::targetName() const {
  InteractionMenuOpener* opener = InteractionMenuOpener::Instance.get();
  engine::GameObject* target = opener ? opener->target.get() : nullptr;
  auto* p = target ? target->GetComponent<PlayerProperty>() : nullptr;
  return p ? p->nickname : std::string();
}

void InteractionMenuCtl::finishTask(int32_t taskId) { TaskConstant::finishTask(taskId); }

void InteractionMenuCtl::addFriend() {
  // The id is read before last(), here and in the handlers below that need it, so it does not
  // depend on what closing does to the menu or the target.
  const int32_t id = targetId();
  last();
  try {
    auto reply = HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse(
        "/invoke/friend/add_friend", {{"Token", BaseData::uuid}, {"user_id", id}, {"add_type", 1}}, 5));
    if (!reply) return;
    // A reply without a nickname counts as a refusal and shows the toast; otherwise its fields are
    // handed to the host. Exceptions on the way end in the log below.
    if (!reply->contains("nickname")) return toast(kFollowFailed);
    using InventorySystem::replyInt;
    auto online = reply->find("online");
    // The field may be a boolean or a number, so true and 1 both mean online; a missing field
    // means offline.
    const bool isOnline = online != reply->end() && (online->is_boolean() ? online->get<bool>() : replyInt(*reply, "online") != 0);
    HostMessage::followUser(replyInt(*reply, "user_id"), InventorySystem::replyText(*reply, "nickname"),
                            replyInt(*reply, "sex"), isOnline, replyInt(*reply, "level"), replyInt(*reply, "vip_type"));
  } catch (const std::exception& e) {
    Log4U::LogError("add_friend ", id, ": ", e.what());
  }
}

// Leaves the menu open, as addBlack does; the other handlers close it.
void InteractionMenuCtl::delFriend() { HostMessage::cancelFollowUser(targetId()); }

void InteractionMenuCtl::showUserInfo() {
  const int32_t id = targetId();
  last();
  HostMessage::showOtherInfo(id);
}

void InteractionMenuCtl::visitToHome() {
  const int32_t id = targetId();
  last();
  HostMessage::visitToHome(id);
}

void InteractionMenuCtl::fastMail() {
  const int32_t id = targetId();
  const std::string name = targetName();
  last();
  HostMessage::showExpress(id, name);
}

void InteractionMenuCtl::addBlack() { HostMessage::banUser(targetId()); }

void InteractionMenuCtl::doo() {
  // Closing first is fine here, since everything after it uses only the copied id.
  const int32_t id = targetId();
  last();
  send("ta", "user_id", id);
  finishTask(TASK_1010);
  HostMessage::nextGuide(id);
}

void InteractionMenuCtl::sendDice() {
  const int32_t id = targetId();
  send("tb", "user_id", id);
  last();
  finishTask(TASK_1010);
}

void InteractionMenuCtl::toChatWithOther() {
  const int32_t id = targetId();
  const std::string name = targetName();
  last();
  HostMessage::toChatWithOther(id, name);
}

void InteractionMenuCtl::sendFlower() {
  // An empty slot makes the button only close the menu. Target id and name are read in the call,
  // before last().
  if (auto& open = BaseDataFeatures::slots().sendFlower) open(targetId(), targetName());
  last();
}

void InteractionMenuCtl::showFinger() {
  const int32_t id = targetId();
  last();
  // The slot is tested first because calling an empty std::function throws.
  if (auto& open = InteractionMenuSlots::openFinger()) open(id);
  finishTask(TASK_1010);
}

// Uses the two-person panel that is already open, or opens one on the opener's object rather than
// the menu's, since the menu closes at the end. In both cases the panel then gets the target's id.
void InteractionMenuCtl::openDoublePanel() {
  using InventorySystem::DoubleActionItemGrid;
  const int32_t id = targetId();
  if (!DoubleActionItemGrid::Instance.get())
    if (InteractionMenuOpener* opener = InteractionMenuOpener::Instance.get()) {
      DoubleActionItemGrid::RegisterPanels();
      OpenPanelPopup(opener->gameObject(), DoubleActionItemGrid::kPanel);
    }
  // Instance is read again because opening may just have set it.
  if (DoubleActionItemGrid* grid = DoubleActionItemGrid::Instance.get()) grid->to_id = id;
  last();
}

void InteractionMenuCtl::hug() {
  const int32_t id = targetId();
  last();
  send("hi", "to_id", id);
}

// Concerns the passenger of the own user, not the avatar the menu was opened on, so nothing has to
// be read before closing.
void InteractionMenuCtl::downPlayer() {
  last();
  const User* me = User::instance.get();
  SingletonCommon* registry = SingletonCommon::GetInstance();
  send("cg", "to_id", me && registry ? registry->getToID(me->user_id) : 0);
}

void InteractionMenuOpener::OpenMenu(engine::GameObject& avatar) {
  // An open menu keeps its target; a call for another avatar is ignored until it is gone.
  if (InteractionMenuCtl::Instance.get()) return;
  // Set before the panel opens, because the button handlers find their user through it.
  target = &avatar;
  InteractionMenuCtl::RegisterPanels();
  OpenPanelPopup(gameObject(), InteractionMenuCtl::kPanel);
  auto* p = avatar.GetComponent<PlayerProperty>();
  const int32_t userId = p ? p->user_id : 0;
  HttpTool* http = HttpTool::GetInstance();
  if (!http) return;
  // The callback captures only the id, so the avatar may leave the scene before the reply comes.
  http->Post("/invoke/friend/checkIsFriend", {{"Token", BaseData::uuid}, {"user_id", userId}},
             [userId](const std::optional<std::string>& reply) {
               if (!reply) return;
               // The menu is looked up when the reply arrives; if none is registered by then, the
               // reply is dropped.
               InteractionMenuCtl* menu = InteractionMenuCtl::Instance.get();
               if (!menu) return;
               auto tree = platform::parseJsonTree(*reply);
               // A reply that cannot be parsed counts as 0, which shows the add button.
               const int isFriend = tree ? InventorySystem::replyInt(*tree, "is_friend") : 0;
               menu->showFriendOrNot(isFriend);
               menu->setUserInfo(userId);
             });
}

}  // namespace lumivale
