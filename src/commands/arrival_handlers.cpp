// Arrivals, departures and player status: "bd" (a player arrives and is spawned at once), "be" (a
// player leaves, ending a shared ride), "bf" (status icons), "bs" (walking avatars hidden) and the
// host forwards "bi" and "by".

#include "core/bus/body_reader.h"
#include "commands/socket_base_model.h"
#include "commands/worn_items.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "engine/transform.h"
#include "scene/avatars/player_property.h"
#include "scene/players/remote_avatar.h"
#include "scene/players/spawner_on_line_player.h"

namespace lumivale {

using namespace RemoteAvatar;

void SocketBaseModel::OnReceiveBd(const std::string&, const std::any& param) {
  guarded("bd", [&] {
    Log4U::LogInfo("receive from server for bd");
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader b(*body);
    User user;
    user.sex = b.asInt("sex");
    user.nickname = b.asText("nickname");
    user.user_id = b.asInt("user_id");
    user.pos_x = b.asFloat("pos_x");
    user.pos_y = b.asFloat("pos_y");
    user.pos_z = b.asFloat("pos_z");
    Log4U::LogInfo("receive from server for bd");
    BodyReader map = b.object("item_map");
    user.special_type = map.asInt("special_type");
    user.admin_level = map.asInt("admin_level");
    user.vip_type = map.asInt("vip_type");
    user.dress_effects = map.asText("dress_effects");
    user.honor = map.asInt("honor");
    map.asText("honor_name");
    const Json honorName = map.value("honor_name");
    user.talk_box_color = map.asInt("talk_box_color");
    user.level = map.asInt("level");
    user.sign = map.asText("sign");
    user.gang_id = map.optInt("gang_id", user.gang_id);
    user.gang_name = map.optText("gang_name", user.gang_name);
    // The whole body is read before the host hears of the arrival, so that the host never lists a
    // player whom the scene does not show.
    const BodyArray items = map.array("item_list");
    const bool self = user.user_id == ownId();
    user.itemList = self ? std::vector<ProdutItemPtr>{} : readWornItems(items, *this, {"bd", true, false});
    HostMessage::userInRoom(user.user_id, user.nickname, user.sex, user.special_type, user.admin_level, user.vip_type,
                            user.talk_box_color, user.level, honorName);
    Log4U::LogInfo("call android method userInRoom end for bd");
    // The signed-in user's own arrival (another device, a reconnection): the own avatar is the one.
    if (self) return;
    StartCoroutine(initOnlinePlayer(std::move(user)));
  });
}

engine::Task SocketBaseModel::initOnlinePlayer(User user) {
  co_await engine::until([this] { return scene_id >= 1; });
  const User shown = user;
  const User* crowned = &shown;
  // Named before the wait: a temporary holding the record inside the co_await would be destroyed
  // twice by g++ 12.
  std::function<void(engine::GameObject&)> built = [this, crowned](engine::GameObject& avatar) {
    showHuguan(*crowned, &avatar);
  };
  engine::Task build = SpawnerOnLinePlayer::buildWalkingAvatar(*this, std::move(user), std::move(built));
  co_await std::move(build);
}

void SocketBaseModel::OnReceiveBe(const std::string&, const std::any& param) {
  guarded("be", [&] {
    Log4U::LogInfo("receive from server for be");
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader b(*body);
    const int32_t userId = b.asInt("user_id");
    const int32_t toScene = b.optInt("to_scene_id", 0);
    const std::string toSceneName = b.optText("to_scene_name", "");
    togePlayerLeft(userId);
    // A leaver of a large room may still wait to be spawned: it is not spawned after it left.
    users.erase(userId);
    DriverDic.erase(userId);
    if (SingletonCommon* r = registry()) {
      r->DestroryObjById(userId);
      r->DestroySingleRidingPlayer(userId);
      // A walking avatar put aside for the leaver's ride is gone with it.
      r->ToBeTogeDic.erase(userId);
    }
    HostMessage::userOutRoom(userId, toScene, toSceneName);
  });
}

void SocketBaseModel::togePlayerLeft(int32_t id) {
  SingletonCommon* r = registry();
  if (!r) return;
  int32_t driver = 0, partner = 0;
  bool partnerWasPassenger = false;
  if (const int32_t passenger = r->getToID(id); passenger > 0) {
    driver = id;
    partner = passenger;
    partnerWasPassenger = true;
  } else if (const int32_t d = r->getSendIDByToID(id); d > 0) {
    driver = d;
    partner = d;
  } else {
    return;
  }
  engine::GameObject* mount = r->getTogeGameObjById(driver).get();
  // A ride whose mount has gone already (a scene change) still ends: the partner comes back where
  // its walking avatar was left.
  engine::GameObject* walker = r->getPlayerFromToge(partner).get();
  const glm::vec3 at = mount ? mount->transform().position() : walker ? walker->transform().position() : glm::vec3(0.0f);
  if (mount) removeMount(*mount);
  if (walker) {
    const glm::vec3 where = partnerWasPassenger ? at + glm::vec3(0.5f, 0, 0) : at;
    const auto* p = walker->GetComponent<PlayerProperty>();
    bringBack(*walker, where, partnerWasPassenger ? std::optional(glm::quat(1, 0, 0, 0)) : std::nullopt, at,
              p ? p->status : -1);
  }
  r->RemoveTogeBySendId(driver);
  if (partner == ownId())
    if (auto& up = RidingSlots::slots().enableUpGo) up();
}

void SocketBaseModel::OnReceiveBf(const std::string&, const std::any& param) {
  guarded("bf", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader b(*body);
    const int32_t userId = b.asInt("user_id");
    const int32_t status = b.asInt("status");
    setPlayerStatus(userId, status);
  });
}

void SocketBaseModel::setPlayerStatus(int32_t userId, int32_t status) {
  SingletonCommon* r = registry();
  engine::GameObject* walker = userId == ownId() ? engine::GameObject::FindWithTag("Player")
                                                 : r ? r->getGameObjById(userId).get() : nullptr;
  if (walker)
    if (auto* p = walker->GetComponent<PlayerProperty>()) p->status = status;
  engine::GameObject* shown = walker;
  if (!walker || !walker->activeSelf()) {
    shown = r ? r->getRidingGameObjById(userId).get() : nullptr;
    if (!shown && r) shown = r->getTogeGameObjById(userId).get();
    if (!shown) return;
  }
  showStatus(*shown, status, true);
}

void SocketBaseModel::OnReceivebs(const std::string&, const std::any& param) {
  try {
    const Message* body = dealJson(param);
    if (!body) return;
    SingletonCommon* r = registry();
    for (const BodyValue& entry : BodyReader(*body).array("users")) {
      const int32_t userId = BodyReader(entry).asInt("user_id");
      engine::GameObject* walker = r ? r->getGameObjById(userId).get() : nullptr;
      if (!walker || !walker->activeSelf()) continue;
      putAside(*walker);
    }
  } catch (...) {
    // A bad list is dropped without a word, as the server expects of a hint.
  }
}

void SocketBaseModel::OnReceiveBi(const std::string&, const std::any& param) {
  guarded("bi", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader b(*body);
    const int32_t userId = b.asInt("user_id");
    const int32_t homeId = b.asInt("home_id");
    const int32_t scene = b.asInt("scene");
    const int32_t isFriend = b.asInt("is_friend");
    const int32_t isBlack = b.asInt("is_black");
    b.asText("create_time");
    b.asText("age");
    b.asText("area");
    const Json createTime = b.value("create_time"), age = b.value("age"), area = b.value("area");
    const int32_t vipType = b.asInt("vip_type");
    const int32_t level = b.asInt("level");
    const int32_t sex = b.asInt("sex");
    std::string sceneName;
    bool isPrivate = false;
    int32_t houseId = 0, houseKind = 0;
    if (b.has("private")) {
      const Json& v = b.value("private");
      if (!v.is_boolean()) throw BodyError("\"private\" is not a bool");
      isPrivate = v.get<bool>();
    } else if (b.has("scene_name")) {
      sceneName = b.asText("scene_name");
      houseId = b.asInt("house_id");
      houseKind = b.asInt(kHouseKindMember);
    }
    const float x = b.optFloat("pos_x", 0);
    const float y = b.optFloat("pos_y", 0);
    const float z = b.optFloat("pos_z", 0);
    HostMessage::getOtherPosition(userId, scene, sceneName, isPrivate, houseId, houseKind, homeId, isFriend, isBlack,
                                  createTime, age, area, vipType, level, sex, x, y, z);
  });
}

void SocketBaseModel::OnReceiveBy(const std::string&, const std::any& param) {
  guarded("by", [&] {
    Log4U::LogInfo("receive from server for by");
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader b(*body);
    const int32_t userId = b.asInt("user_id");
    const std::string nickname = b.asText("nickname");
    const int32_t sex = b.asInt("sex");
    const int32_t sceneId = b.asInt("scene_id");
    b.asText("scene_name");
    const Json sceneName = b.value("scene_name");
    const float x = b.asFloat("pos_x"), y = b.asFloat("pos_y"), z = b.asFloat("pos_z");
    HostMessage::inviteUser(userId, nickname, sex, sceneId, sceneName, x, y, z);
  });
}

}  // namespace lumivale
