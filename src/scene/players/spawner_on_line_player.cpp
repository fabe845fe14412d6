#include "scene/players/spawner_on_line_player.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "commands/socket_base_model.h"
#include "engine/debug_log.h"
#include "engine/transform.h"
#include "scene/avatars/character_generator.h"
#include "scene/players/net_player_controler.h"
#include "scene/avatars/player_property.h"
#include "scene/players/remote_avatar.h"
#include "scene/avatars/ride_tables.h"
#include "scene/players/spawn_budget.h"

namespace lumivale {
namespace {

using namespace RemoteAvatar;
using Behavior = NetPlayerControler::MoveAroundBehavior;

glm::quat identity() { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
glm::vec3 positionOf(const User& u) { return {u.pos_x, u.pos_y, u.pos_z}; }

// What the plate of a player shows beside the name, on a walking avatar and on a single mount.
void fillShown(PlayerProperty& p, const User& u) {
  p.special_type = u.special_type;
  p.vip_type = u.vip_type;
  p.honor = u.honor;
  p.sign = u.sign;
  p.gang_id = u.gang_id;
  p.gang_name = u.gang_name;
}

void fillWalker(PlayerProperty& p, const User& u) {
  p.user_id = u.user_id;
  p.nickname = u.nickname;
  p.sex = u.sex;
  p.itemList = std::make_shared<PlayerProperty::ItemList>(u.itemList);
  fillShown(p, u);
  p.admin_level = u.admin_level;
  p.dress_effects = u.dress_effects;
  p.talk_box_color = u.talk_box_color;
  p.status = u.status;
}

PlayerProperty& propertyOf(engine::GameObject& avatar) {
  auto* p = avatar.GetComponent<PlayerProperty>();
  return p ? *p : *avatar.AddComponent<PlayerProperty>();
}

// The walking avatar of a rider, when it is in the scene and not put aside yet.
engine::GameObject* activeWalker(int32_t userId) {
  if (userId != 0 && userId == ownId()) return ownAvatar();
  SingletonCommon* r = registry();
  engine::GameObject* w = r ? r->getGameObjById(userId).get() : nullptr;
  return w && w->activeSelf() ? w : nullptr;
}

// Mounts turn on any stored angle, as walking avatars do.
void placeMount(engine::GameObject& mount, const User& rider) {
  mount.transform().setPosition(positionOf(rider));
  if (auto rotation = facing(rider.rouat_x, rider.rouat_y, rider.rouat_z)) mount.transform().setRotation(*rotation);
}

// Riders whose mount could not be built before their walking avatar was: it is built shown. A
// mount built later takes them off the list.
std::set<int32_t>& shownOnFoot() {
  static std::set<int32_t> riders;
  return riders;
}

// A mount the avatars cannot show leaves its riders on foot, seen where they are, not nowhere.
void keepOnFoot(const std::vector<int32_t>& riders, const std::string& why) {
  SingletonCommon* r = registry();
  for (int32_t id : riders) {
    if (id == ownId()) continue;  // the own avatar is never put aside by the spawner
    engine::Debug::LogWarning("SpawnerOnLinePlayer: the mount of " + std::to_string(id) + " cannot be built (" + why +
                              "); shown on foot");
    engine::GameObject* walker = r ? r->getGameObjById(id).get() : nullptr;
    if (!walker) {
      shownOnFoot().insert(id);
      continue;
    }
    if (walker->activeSelf()) continue;
    const glm::vec3 at = walker->transform().position();
    const auto* p = walker->GetComponent<PlayerProperty>();
    bringBack(*walker, at, std::nullopt, at, p ? p->status : 0);
  }
}

// The walking-avatar builds under way, by player; a build counts from its start until its task
// ends (done, given up, or gone with its object).
std::map<int32_t, int>& buildsUnderWay() {
  static std::map<int32_t, int> builds;
  return builds;
}
struct UnderWay {
  explicit UnderWay(int32_t id) : userId(id) { ++buildsUnderWay()[id]; }
  ~UnderWay() {
    if (auto it = buildsUnderWay().find(userId); it != buildsUnderWay().end() && --it->second <= 0) buildsUnderWay().erase(it);
  }
  UnderWay(const UnderWay&) = delete;
  UnderWay& operator=(const UnderWay&) = delete;
  int32_t userId;
};

// Waits for the generator's pieces, then builds the mount, unless a newer build of the rider's
// mount began meanwhile (`mount` stays null then).
engine::Task generateMount(CharacterGenerator& generator, BuildSequence::Kind kind, int32_t riderId, uint64_t ticket,
                           const CharacterGenerator::TextureTable& pictures, engine::GameObject*& mount) {
  CharacterGenerator* g = &generator;
  co_await engine::until([g] { return g->ConfigReady(); });
  co_await SpawnBudget::turn();
  if (BuildSequence::isLatest(kind, riderId, ticket)) mount = generator.Generate(pictures);
}

// The mount stands where its rider stood and carries the rider's name and ride.
PlayerProperty& nameMount(engine::GameObject& mount, const User& rider, const RideChoice& ride) {
  placeMount(mount, rider);
  PlayerProperty& p = propertyOf(mount);
  p.user_id = rider.user_id;
  p.nickname = rider.nickname;
  p.sex = rider.sex;
  p.charcter = ride.charcter;
  p.riding = ride.riding.value_or("");
  mount.setName(rider.nickname);
  return p;
}

}  // namespace

bool SpawnerOnLinePlayer::isBuilding(int32_t userId) { return buildsUnderWay().contains(userId); }

void SpawnerOnLinePlayer::Update() {
  SocketBaseModel* model = SocketBaseModel::GetInstance();
  if (!model || model->scene_id <= 0 || isInit) return;
  isInit = true;
  drain();
  isInit = false;
}

void SpawnerOnLinePlayer::drain() {
  SocketBaseModel& model = *SocketBaseModel::GetInstance();
  auto& users = model.getListPlayers();
  auto& drivers = model.DriverDic;
  const int32_t own = ownId();
  if (!drivers.empty()) {
    const std::map<int32_t, int32_t> pending = drivers;
    for (const auto& [riderId, partnerId] : pending) {
      auto rider = users.find(riderId);
      if (rider == users.end()) {
        drivers.erase(riderId);
        continue;
      }
      User& r = rider->second;
      // A ride the avatars cannot show leaves the riders on foot, visible, instead of nowhere.
      const bool single = partnerId <= 0;
      if (single ? !SingleRide(r.ride_sp_id, r.sex).valid() : !DoubleRide(r.ride_sp_id).valid()) {
        engine::Debug::LogWarning("SpawnerOnLinePlayer: ride code \"" + r.ride_sp_id + "\" of " +
                                  std::to_string(riderId) + " has no mount; shown on foot");
        r.isDriver = false;
        if (auto partner = users.find(partnerId); !single && partner != users.end()) partner->second.isDriver = false;
        drivers.erase(riderId);
        continue;
      }
      if (single) {
        StartCoroutine(initSingleDriverPlayer(r));
        drivers.erase(riderId);
      } else if (auto partner = users.find(partnerId); partner != users.end()) {
        StartCoroutine(initDoubleDriverPlayer(r, partner->second));
        drivers.erase(riderId);
      } else if (partnerId == own && User::instance) {
        // The table never holds the signed-in user: the user is here all the same.
        StartCoroutine(initDoubleDriverPlayer(r, *User::instance));
        drivers.erase(riderId);
      }
    }
  }
  // As many players as this frame has room for; the rest wait in the table for the next frames.
  for (auto it = users.begin(); it != users.end() && SpawnBudget::hasRoom();) {
    if (it->first == own) {
      ++it;
      continue;
    }
    User user = std::move(it->second);
    it = users.erase(it);
    StartCoroutine(initOnlinePlayer(std::move(user)));
  }
}

engine::Task SpawnerOnLinePlayer::initOnlinePlayer(User user) { co_await buildWalkingAvatar(*this, std::move(user)); }

engine::Task SpawnerOnLinePlayer::buildWalkingAvatar(engine::Behaviour& owner, User user,
                                                     std::function<void(engine::GameObject&)> built) {
  using Seq = BuildSequence;
  const uint64_t ticket = Seq::take(Seq::Kind::Walker, user.user_id);
  const UnderWay underWay(user.user_id);
  // This build's record is newer than any outfit an earlier build left waiting.
  if (SocketBaseModel* model = SocketBaseModel::GetInstance()) model->pendingOutfits.erase(user.user_id);
  co_await engine::until([] { return CharacterGenerator::ReadyToUse(); });
  std::unique_ptr<CharacterGenerator> generator;
  try {
    generator = CharacterGenerator::CreateWithCharacterBySex(user.getCharacter());
  } catch (const CharacterGenerator::MissingEntry& e) {
    engine::Debug::LogWarning(std::string("SpawnerOnLinePlayer: ") + e.what());
    co_return;
  }
  CharacterGenerator::TextureTable pictures;
  DesignPictureWait wait;
  const int32_t sex = user.sex;
  co_await dress(owner, *generator, user.itemList, CharacterOf::bySex(sex), pictures,
                 wait);
  CharacterGenerator* g = generator.get();
  co_await engine::until([g] { return g->ConfigReady(); });
  co_await SpawnBudget::turn();
  if (!Seq::isLatest(Seq::Kind::Walker, user.user_id, ticket)) co_return;  // a newer build takes its place

  const glm::vec3 position = positionOf(user);
  const glm::quat rotation = facing(user.rouat_x, user.rouat_y, user.rouat_z).value_or(identity());
  engine::GameObject* avatar = generator->Generate(position, rotation, pictures);
  if (!avatar) co_return;
  auto* controler = avatar->AddComponent<NetPlayerControler>();
  avatar->setTag("OnlinePlayer");
  setPlateFlying(*avatar, false);
  if (auto posture = SpawnPosture(user.sp_id)) {
    controler->randomMoveVector = position;
    controler->sitRoute = rotation;
    if (posture->state) controler->ctrlAnimState = *posture->state;
    controler->moveBehavior = posture->sit ? Behavior::Sit : Behavior::Action;
    if (posture->flying) setPlateFlying(*avatar, true);
  }
  fillWalker(propertyOf(*avatar), user);
  avatar->setName(user.nickname);
  SingletonCommon* r = registry();
  const bool riding = user.isDriver && shownOnFoot().erase(user.user_id) == 0;
  if (riding) {
    avatar->SetActive(false);
    if (r) r->RegisterBeTogePlayer(user.user_id, avatar);
  } else {
    showStatus(*avatar, user.status);
  }
  if (r) r->RegisterOnlineObj(user.user_id, avatar);
  // An outfit that came while the avatar was being built goes on it now.
  if (SocketBaseModel* model = SocketBaseModel::GetInstance()) model->walkerBuilt(user.user_id);
  engine::Debug::Log("SpawnerOnLinePlayer: \"" + user.nickname + "\" (" + std::to_string(user.user_id) + ") in the scene" +
                     (riding ? ", riding" : ""));
  if (built) built(*avatar);
}

engine::Task SpawnerOnLinePlayer::initSingleDriverPlayer(User rider) {
  using Seq = BuildSequence;
  const uint64_t ticket = Seq::take(Seq::Kind::SingleMount, rider.user_id);
  const RideChoice ride = SingleRide(rider.ride_sp_id, rider.sex);
  co_await engine::until([] { return CharacterGenerator::ReadyToUse(); });
  std::unique_ptr<CharacterGenerator> generator;
  try {
    generator = CharacterGenerator::CreateWithCharacterBySingle(ride.charcter, ride.riding.value_or(""));
  } catch (const CharacterGenerator::MissingEntry& e) {
    keepOnFoot({rider.user_id}, e.what());
    co_return;
  }
  CharacterGenerator::TextureTable pictures;
  DesignPictureWait wait;
  const int32_t sex = rider.sex;
  co_await dress(*this, *generator, rider.itemList, CharacterOf::bySex(sex), pictures,
                 wait);
  engine::GameObject* mount = nullptr;
  co_await generateMount(*generator, Seq::Kind::SingleMount, rider.user_id, ticket, pictures, mount);
  if (!mount) {
    // A newer build of this mount takes its place; else this one failed.
    if (Seq::isLatest(Seq::Kind::SingleMount, rider.user_id, ticket)) keepOnFoot({rider.user_id}, "no avatar was made");
    co_return;
  }
  shownOnFoot().erase(rider.user_id);
  fillShown(nameMount(*mount, rider, ride), rider);
  equipMount(*mount, rider.user_id, 0);
  showStatus(*mount, rider.status);
  SingletonCommon* r = registry();
  if (r) r->RegisterSingleRidingPlayer(rider.user_id, mount);
  if (engine::GameObject* walker = activeWalker(rider.user_id)) putAside(*walker);
  engine::Debug::Log("SpawnerOnLinePlayer: \"" + rider.nickname + "\" rides " + ride.charcter);
}

engine::Task SpawnerOnLinePlayer::initDoubleDriverPlayer(User rider, User partner) {
  using Seq = BuildSequence;
  const uint64_t ticket = Seq::take(Seq::Kind::DoubleMount, rider.user_id);
  const RideChoice ride = DoubleRide(rider.ride_sp_id);
  co_await engine::until([] { return CharacterGenerator::ReadyToUse(); });
  std::unique_ptr<CharacterGenerator> generator;
  try {
    generator = CharacterGenerator::CreateWithCharacterByTogether(ride.charcter, ride.riding);
  } catch (const CharacterGenerator::MissingEntry& e) {
    keepOnFoot({rider.user_id, partner.user_id}, e.what());
    co_return;
  }
  CharacterGenerator::TextureTable pictures;
  DesignPictureWait wait;
  co_await dress(*this, *generator, rider.itemList, CharacterOf::coupleHalves(), pictures, wait);
  co_await dress(*this, *generator, partner.itemList, CharacterOf::coupleHalves(), pictures, wait);
  engine::GameObject* mount = nullptr;
  co_await generateMount(*generator, Seq::Kind::DoubleMount, rider.user_id, ticket, pictures, mount);
  if (!mount) {
    if (Seq::isLatest(Seq::Kind::DoubleMount, rider.user_id, ticket))
      keepOnFoot({rider.user_id, partner.user_id}, "no avatar was made");
    co_return;
  }
  for (int32_t id : {rider.user_id, partner.user_id}) shownOnFoot().erase(id);
  PlayerProperty& p = nameMount(*mount, rider, ride);
  equipMount(*mount, rider.user_id, partner.user_id);
  if (rider.status == kStatusMic || partner.status == kStatusMic)
    showStatus(*mount, kStatusMic);
  else if (rider.status == kStatusGame || partner.status == kStatusGame)
    showStatus(*mount, kStatusGame);
  SingletonCommon* r = registry();
  if (r) r->RegisterTogePlayerObj(rider.user_id, partner.user_id, mount);

  // Each rider's display fields from the walking avatar when it stands in the scene, else from the
  // record; the walking avatars then go under the mount.
  engine::GameObject* riderWalker = activeWalker(rider.user_id);
  engine::GameObject* partnerWalker = activeWalker(partner.user_id);
  const PlayerProperty* riderShown = riderWalker ? riderWalker->GetComponent<PlayerProperty>() : nullptr;
  const PlayerProperty* partnerShown = partnerWalker ? partnerWalker->GetComponent<PlayerProperty>() : nullptr;
  p.talk_box_color = riderShown ? riderShown->talk_box_color : rider.talk_box_color;
  fillCoupleSides(p, riderShown ? RiderSide::of(*riderShown) : RiderSide::of(rider),
                  partnerShown ? RiderSide::of(*partnerShown) : RiderSide::of(partner));
  for (engine::GameObject* walker : {riderWalker, partnerWalker})
    if (walker) putAside(*walker);
  const int32_t own = ownId();
  if (own != 0 && (own == rider.user_id || own == partner.user_id)) {
    // The user rides: its own walking avatar is the one left behind, and the get-off button shows.
    if (engine::GameObject* self = own == rider.user_id ? riderWalker : partnerWalker; self && r)
      r->RegisterBeTogePlayer(own, self);
    if (auto& up = RidingSlots::slots().upRiding) up();
  }
  engine::Debug::Log("SpawnerOnLinePlayer: \"" + rider.nickname + "\" and \"" + partner.nickname + "\" ride " +
                     ride.charcter);
}

}  // namespace lumivale
