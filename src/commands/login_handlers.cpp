// Login, scene entry and the online-player table: the login reply "bz", the forced logout "ib",
// the enter-scene request "bc" and its reply, which fills the table the spawner drains and starts
// the follow-up requests.

#include "core/bus/body_reader.h"
#include "commands/socket_base_model.h"
#include "core/state/base_data.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/net/network_manager.h"
#include "commands/worn_items.h"
#include "platform/json_body.h"
#include "engine/transform.h"
#include "scene/decorations/flower_bar.h"
#include "scene/players/remote_avatar.h"
#include "scene/players/singleton_common.h"

namespace lumivale {

namespace {

void send(const std::string& code, Json body) {
  if (auto* transport = NetworkManager::GetInstance()) transport->SendPacket(code, Message(code, std::move(body), 0));
}

engine::Task sendAfter(double seconds, std::string code, Json body) {
  if (seconds > 0) co_await engine::seconds(seconds);
  send(code, std::move(body));
}

// One entry of the host's room list, as its text: the members in this order, as the compact writer
// would write them.
bool appendRoomEntry(std::string& list, const User& user) {
  list += "{\"user_id\":";
  list += std::to_string(user.user_id);
  list += ",\"nickname\":";
  if (!platform::appendJsonString(list, user.nickname)) return false;
  const std::pair<const char*, int32_t> numbers[] = {
      {",\"sex\":", user.sex},           {",\"special_type\":", user.special_type},
      {",\"admin_level\":", user.admin_level}, {",\"vip_type\":", user.vip_type},
      {",\"talk_box_color\":", user.talk_box_color}, {",\"level\":", user.level}};
  for (const auto& [name, value] : numbers) {
    list += name;
    list += std::to_string(value);
  }
  list += '}';
  return true;
}

}  // namespace

void SocketBaseModel::OnReceiveBz(const std::string& type, const std::any& param) {
  guarded("bz", [&] {
    const Message* body = dealJson(param);
    if (!body) {
      const Message* refusal = std::any_cast<Message>(&param);
      if (const auto reason = refusal ? errorText(*refusal) : std::nullopt; reason && loginRefused) loginRefused(*reason);
      return;
    }
    const int32_t userId = BodyReader(*body).asInt("user_id");
    // A refused login: told to the host as a forced logout under this reply's code.
    if (userId < kFirstAcceptedUserId) {
      OnReceiveib(type, param);
      return;
    }
    isFinshLogin = true;
    beginEnterScence();
  });
}

void SocketBaseModel::OnReceiveib(const std::string& type, const std::any&) { HostMessage::loginInOther(type); }

void SocketBaseModel::beginEnterScence() { enterScence(BaseData::sceneid); }

void SocketBaseModel::enterScence(int32_t scenceid) {
  std::uniform_int_distribution<int> offset(-1, 0);
  Json body = Json::object();
  body["scene_id"] = scenceid;
  body["pos_x"] = std::to_string(offset(random_));
  body["pos_y"] = "0";
  body["pos_z"] = std::to_string(offset(random_));
  send("bc", std::move(body));
}

void SocketBaseModel::beginSendBf(int32_t status) { StartCoroutine(sendAfter(0, "bf", Json{{"status", status}})); }
void SocketBaseModel::sendWc() { StartCoroutine(sendAfter(2, "wc", Json::object())); }
void SocketBaseModel::sendHd() { StartCoroutine(sendAfter(4, "hd", Json::object())); }

void SocketBaseModel::OnReceiveBc(const std::string&, const std::any& param) {
  guarded("bc", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader reply(*body);
    scene_id = reply.asInt("scene_id");
    const BodyArray players = reply.array("users");
    std::string roomText;
    users.clear();
    // The riders of this reply, as its players are: a mount table kept from an older reply would
    // pair riders who have got off (or left) since.
    DriverDic.clear();
    // Every other player is listed again; their walking avatars are built anew from the table.
    if (auto* registry = SingletonCommon::GetInstance()) registry->clearOnlinePlayer();
    const int32_t ownId = User::instance ? User::instance->user_id : 0;

    std::string roomEntry;
    for (const BodyValue& entry : players) {
      // One entry that cannot be read costs only that player: the others are still shown.
      User user;
      std::optional<std::pair<int32_t, int32_t>> ride;
      try {
        BodyReader u(entry);
        user.sex = u.asInt("sex");
        user.nickname = u.asText("nickname");
        user.user_id = u.asInt("user_id");
        user.status = u.asInt("status");
        user.pos_x = u.asFloat("pos_x");
        user.pos_y = u.asFloat("pos_y");
        user.pos_z = u.asFloat("pos_z");
        if (u.has("is_drive")) {
          ride.emplace(u.asInt("send_id"), u.asInt("to_id"));
          user.isDriver = true;
          user.ride_sp_id = u.asText("ride_sp_id");
        }
        user.special_type = u.asInt("special_type");
        user.admin_level = u.asInt("admin_level");
        user.vip_type = u.asInt("vip_type");
        user.dress_effects = u.asText("dress_effects");
        user.honor = u.asInt("honor");
        user.talk_box_color = u.asInt("talk_box_color");
        user.level = u.asInt("level");
        user.sign = u.asText("sign");
        user.gang_id = u.optInt("gang_id", user.gang_id);
        user.gang_name = u.optText("gang_name", user.gang_name);
        if (const auto action = u.optObject("action")) {
          user.rouat_x = action->asFloat("route_x");
          user.rouat_y = action->asFloat("route_y");
          user.rouat_z = action->asFloat("route_z");
          user.sp_id = action->optText("t", user.sp_id);
        }
        roomEntry.clear();
        if (!appendRoomEntry(roomEntry, user))
          throw BodyError("nickname of user " + std::to_string(user.user_id) + " is not UTF-8");
        user.itemList = readWornItems(u.array("item_list"), *this, {"bc", false, true});
      } catch (const BodyError& e) {
        Log4U::LogWarning("bc: user entry skipped:", e.what(),
                          entry.json().dump(-1, ' ', false, Json::error_handler_t::replace));
        continue;
      }
      if (roomText.empty()) {
        roomText = '[';
      } else {
        roomText += ',';
      }
      roomText += roomEntry;
      // Both riders of a shared ride are listed with it; the first listing holds.
      if (ride) DriverDic.try_emplace(ride->first, ride->second);
      if (scene_id >= 1 && user.user_id != ownId) {
        // A player listed twice is taken as last listed; the rest of the reply still counts.
        if (users.contains(user.user_id))
          Log4U::LogWarning("bc: user " + std::to_string(user.user_id) + " is listed twice; the later entry is kept");
        users.insert_or_assign(user.user_id, std::move(user));
      }
    }

    if (!roomText.empty()) roomText += ']';
    HostMessage::getRoomUserList(roomText);
    beginSendBf(0);
    sendWc();
    sendHd();
    leftRiding();
    leftDoubleRiding();
    if (User::instance) showHuguan(*User::instance, engine::GameObject::FindWithTag("Player"));
  });
}

void SocketBaseModel::leftRiding() {
  SingletonCommon* registry = SingletonCommon::GetInstance();
  const int32_t own = RemoteAvatar::ownId();
  if (!registry) return;
  engine::GameObject* walker = registry->getPlayerFromToge(own).get();
  engine::GameObject* mount = registry->getRidingGameObjById(own).get();
  if (!mount) return;
  const glm::vec3 at = mount->transform().position();
  if (auto& up = RidingSlots::slots().enableUpGo) up();
  registry->DestroySingleRidingPlayer(own);
  if (walker) RemoteAvatar::bringBack(*walker, at, std::nullopt, at, -1);
}

void SocketBaseModel::leftDoubleRiding() {
  SingletonCommon* registry = SingletonCommon::GetInstance();
  const int32_t own = RemoteAvatar::ownId();
  if (!registry) return;
  engine::GameObject* walker = registry->getPlayerFromToge(own).get();
  int32_t driver = own;
  engine::GameObject* mount = registry->getTogeGameObjById(own).get();
  if (!mount) {
    driver = registry->getSendIDByToID(own);
    mount = driver > 0 ? registry->getTogeGameObjById(driver).get() : nullptr;
  }
  if (!mount) return;
  if (auto& up = RidingSlots::slots().enableUpGo) up();
  const glm::vec3 at = mount->transform().position();
  RemoteAvatar::removeMount(*mount);
  if (walker) RemoteAvatar::bringBack(*walker, at, glm::quat(1, 0, 0, 0), at, -1);
  registry->RemoveTogeBySendId(driver);
}

void SocketBaseModel::showHuguan(const User& user, engine::GameObject* avatar) {
  if (user.honor < 500 || user.honor > 1050 || !avatar || !avatar->GetComponent<FlowerBar>()) return;
  if (auto& crown = AvatarDecorationSlots::slots().showCrown) crown(*avatar);
}

}  // namespace lumivale
