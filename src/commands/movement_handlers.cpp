// Movement and re-dressing of other players: "ca" (walk or run to a point), "cb" (sit or lie down
// at a spot) and "hh" (changed clothes), whose rebuild tasks swap the old avatar for a new one at
// the same place once every element and picture has loaded.

#include <memory>

#include "core/bus/body_reader.h"
#include "commands/socket_base_model.h"
#include "scene/players/spawner_on_line_player.h"
#include "commands/worn_items.h"
#include "core/log/log4u.h"
#include "engine/debug_log.h"
#include "engine/transform.h"
#include "scene/avatars/character_generator.h"
#include "scene/players/net_player_controler.h"
#include "scene/avatars/player_property.h"
#include "scene/players/remote_avatar.h"

namespace lumivale {
namespace {

using namespace RemoteAvatar;
using Ref = engine::Ref<engine::GameObject>;
using Seq = BuildSequence;

glm::vec3 readPoint(const BodyReader& point) {
  const float x = point.asFloat("x"), y = point.asFloat("y"), z = point.asFloat("z");
  return {x, y, z};
}

// An object that is gone and one that is merely inactive both count as absent. OnReceiveCa relies
// on this: a rider's hidden walking avatar is passed over and the search goes on to the mounts.
engine::GameObject* visible(const Ref& ref) {
  engine::GameObject* go = ref.get();
  return go && go->activeSelf() ? go : nullptr;
}

// What a rebuilt avatar keeps of the one it replaces.
struct Shown {
  int32_t user_id = 0, sex = 0, special_type = 0, admin_level = 0, vip_type = 0, honor = 0, talk_box_color = 0,
          gang_id = 0, status = 0;
  std::string nickname, dress_effects, sign, charcter, riding, gang_name;
  static Shown of(const PlayerProperty& p) {
    // Aggregate initialisation goes by position, so this list must follow the declaration order of
    // the members above. Swapping two int32_t members in one place only would still compile and
    // mix up their values.
    return {p.user_id, p.sex,     p.special_type, p.admin_level,  p.vip_type, p.honor, p.talk_box_color,
            p.gang_id, p.status,  p.nickname,     p.dress_effects, p.sign,    p.charcter, p.riding,
            p.gang_name};
  }
  // Leaves out user_id, sex, nickname, admin_level and status. The rebuild tasks set what they
  // need of these themselves; of the three, refreshOnlinePlayer is the one that restores
  // admin_level and status.
  void applyTo(PlayerProperty& to) const {
    to.special_type = special_type;
    to.vip_type = vip_type;
    to.dress_effects = dress_effects;
    to.honor = honor;
    to.talk_box_color = talk_box_color;
    to.sign = sign;
    to.charcter = charcter;
    to.riding = riding;
    to.gang_id = gang_id;
    to.gang_name = gang_name;
  }
};

PlayerProperty& propertyOf(engine::GameObject& avatar) {
  auto* p = avatar.GetComponent<PlayerProperty>();
  return p ? *p : *avatar.AddComponent<PlayerProperty>();
}

// Does nothing for a null avatar or one without a PlayerProperty, so OnReceiveHh can pass the
// result of a look-up straight in.
void setEffects(engine::GameObject* avatar, const std::string& effects) {
  if (avatar)
    if (auto* p = avatar->GetComponent<PlayerProperty>()) p->dress_effects = effects;
}

}  // namespace

void SocketBaseModel::OnReceiveCa(const std::string&, const std::any& param) {
  guarded("ca", [&] {
    Log4U::LogInfo("receive from server for ca");
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader b(*body);
    const int32_t sender = b.asInt("sender_id");
    if (sender == ownId()) return;
    b.asInt("speed");
    // One look-up: an absent "t" reads as no run.
    const std::string how = b.optText("t", std::string());
    const BodyArray path = b.array("path");
    if (path.size() < 2) throw BodyError("\"path\" has fewer than two points");
    readPoint(BodyReader(path[0]));
    // The second point is the target. With a path of A, B, C the avatar heads for B: A is read but
    // not used as a position, and C is ignored.
    const glm::vec3 end = readPoint(BodyReader(path[1]));
    SingletonCommon* r = registry();
    if (!r) return;
    // Tried in turn: the walking avatar, the single mount, the couple mount. The first visible one
    // receives the order, so a rider's mount moves in place of the hidden walker.
    engine::GameObject* avatar = visible(r->getGameObjById(sender));
    if (!avatar) avatar = visible(r->getRidingGameObjById(sender));
    if (!avatar) avatar = visible(r->getTogeGameObjById(sender));
    if (!avatar) return;
    auto* c = avatar->GetComponent<NetPlayerControler>();
    if (!c) return;
    c->randomMoveVector = end;
    c->moveBehavior = NetPlayerControler::MoveAroundBehavior::MoveToNext;
    // Any other value, or none, leaves the animation state as it was; it does not reset a run to a
    // walk.
    if (how == "run") c->ctrlAnimState = ControlAnimationState::run;
  });
}

void SocketBaseModel::OnReceiveCb(const std::string&, const std::any& param) {
  guarded("cb", [&] {
    Log4U::LogInfo("receive from server for cb");
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader b(*body);
    const int32_t sender = b.asInt("sender_id");
    const std::string action = b.asText("action");
    const glm::vec3 at = readPoint(b.object("pos"));
    const glm::vec3 route = readPoint(b.object("route"));
    SingletonCommon* r = registry();
    // Unlike "ca", this looks at the walking avatar alone and does not ask whether it is active.
    engine::GameObject* avatar = r ? r->getGameObjById(sender).get() : nullptr;
    if (!avatar) return;
    auto* c = avatar->GetComponent<NetPlayerControler>();
    if (!c) return;
    c->randomMoveVector = at;
    // The three "route" numbers are Euler angles, not a second position; they become the rotation
    // kept for the pose.
    c->sitRoute = engine::Transform::Euler(route);
    // Every action other than the exact text "pingtang" ends up as Sit, including one this code
    // does not know.
    c->moveBehavior = action == "pingtang" ? NetPlayerControler::MoveAroundBehavior::Pingtang
                                           : NetPlayerControler::MoveAroundBehavior::Sit;
  });
}

// One message can start several rebuilds, because a player may exist at the same time as a walking
// avatar, a single mount and half of a couple's mount. The mounts are handled first; the walking
// avatar comes last, since its branch may return early or move the record away.
void SocketBaseModel::OnReceiveHh(const std::string&, const std::any& param) {
  guarded("hh", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader b(*body);
    const int32_t userId = b.asInt("user_id");
    const std::string effects = b.asText("dress_effects");
    const BodyArray list = b.array("item_list");
    const int32_t sex = b.asInt("sex");
    SingletonCommon* r = registry();
    engine::GameObject* walker = r ? r->getGameObjById(userId).get() : nullptr;
    User record;
    // The position is a fallback: refreshOnlinePlayer prefers the place where the old avatar
    // stands when the new one is ready, and uses this one if the old avatar is gone by then.
    if (walker) {
      record.nickname = walker->name();
      const glm::vec3 at = walker->transform().position();
      record.pos_x = at.x;
      record.pos_y = at.y;
      record.pos_z = at.z;
    }
    record.user_id = userId;
    record.sex = sex;
    record.itemList = readWornItems(list, *this, {"hh", false, false});
    // Refers into record, so it is usable only until record is moved at the end. The mount tasks
    // take their ItemList by value and hold their own copies before that happens.
    const ItemList& items = record.itemList;
    if (!r) return;

    if (engine::GameObject* mount = r->getRidingGameObjById(userId).get()) {
      setEffects(r->getPlayerFromToge(userId).get(), effects);
      // Must precede the task: refreshSignlePlayer copies dress_effects from the old mount's
      // PlayerProperty and writes that copy to the new mount.
      setEffects(mount, effects);
      StartCoroutine(refreshSignlePlayer(mount, items));
    }
    if (const int32_t passenger = r->getToID(userId); passenger > 0) {
      setEffects(r->getPlayerFromToge(userId).get(), effects);
      // The third argument is the one who changed clothes, the second the partner, while the two
      // ids stay driver then passenger. If driver 7 changes with passenger 9 aboard, the partner
      // is 9, the changed player 7 and the ids 7, 9.
      StartCoroutine(refreshDoublePlayer(r->getTogeGameObjById(userId), r->getPlayerFromToge(passenger),
                                         r->getPlayerFromToge(userId), items, userId, passenger));
    }
    if (const int32_t driver = r->getSendIDByToID(userId); driver > 0) {
      setEffects(r->getPlayerFromToge(userId).get(), effects);
      // The same couple seen from the other seat: if passenger 9 changes behind driver 7, the
      // partner is 7 and the changed player 9, but the ids remain 7, 9 and the mount is still
      // looked up by the driver.
      StartCoroutine(refreshDoublePlayer(r->getTogeGameObjById(driver), r->getPlayerFromToge(driver),
                                         r->getPlayerFromToge(userId), items, driver, userId));
    }
    // The user's own walking avatar is not rebuilt here: its effects are updated in the user
    // record and on the tagged object. A mount the user rides has already been handled above.
    if (userId == ownId()) {
      if (User::instance) User::instance->dress_effects = effects;
      setEffects(engine::GameObject::FindWithTag("Player"), effects);
      return;
    }
    if (!walker) {
      // Its avatar still being built: the newest outfit waits for it. Not arrived, or gone:
      // nothing to re-dress.
      if (SpawnerOnLinePlayer::isBuilding(userId)) pendingOutfits[userId] = std::move(record);
      return;
    }
    // Set on the old avatar first, because refreshOnlinePlayer takes the effects over from it; the
    // record being moved does not carry them.
    setEffects(walker, effects);
    StartCoroutine(refreshOnlinePlayer(std::move(record)));
  });
}

// Starts the re-dress that OnReceiveHh put aside while the avatar was still being built. The map
// holds one record per user, so of several outfits received in that time only the last is applied.
void SocketBaseModel::walkerBuilt(int32_t userId) {
  auto it = pendingOutfits.find(userId);
  if (it == pendingOutfits.end()) return;
  User record = std::move(it->second);
  // Erased before the walker is looked up, so the outfit is used at most once, and dropped if
  // there is no walker.
  pendingOutfits.erase(it);
  SingletonCommon* r = registry();
  engine::GameObject* walker = r ? r->getGameObjById(userId).get() : nullptr;
  if (!walker) return;
  // Filled in now because the record may have been made when there was no walker to take a name
  // and position from.
  record.nickname = walker->name();
  const glm::vec3 at = walker->transform().position();
  record.pos_x = at.x;
  record.pos_y = at.y;
  record.pos_z = at.z;
  StartCoroutine(refreshOnlinePlayer(std::move(record)));
}

// Builds the replacement while the old mount stays on show, then swaps them without a further
// wait. What is needed from the old mount is read in two steps: the record before the waits, the
// placement just before the swap.
engine::Task SocketBaseModel::refreshSignlePlayer(Ref ridingPlayer, ItemList itemList) {
  engine::GameObject* old = ridingPlayer.get();
  const PlayerProperty* oldP = old ? old->GetComponent<PlayerProperty>() : nullptr;
  if (!oldP) co_return;
  // A copy, since oldP may dangle once the task has waited and the old mount may have been
  // destroyed.
  const Shown was = Shown::of(*oldP);
  // Taken before the first wait, so a later outfit for the same rider gets a newer ticket and this
  // task gives up at the isLatest check.
  const uint64_t ticket = Seq::take(Seq::Kind::SingleMount, was.user_id);
  std::unique_ptr<CharacterGenerator> generator;
  try {
    // A missing entry ends the task before anything was destroyed, so the old mount stays as it
    // is.
    generator = CharacterGenerator::CreateWithCharacterBySingle(was.charcter, was.riding);
  } catch (const CharacterGenerator::MissingEntry& e) {
    engine::Debug::LogWarning(std::string("hh: mount of ") + std::to_string(was.user_id) + ": " + e.what());
    co_return;
  }
  CharacterGenerator::TextureTable pictures;
  DesignPictureWait wait;
  const int32_t sex = was.sex;
  co_await dress(*this, *generator, itemList, CharacterOf::bySex(sex), pictures, wait);
  // The plain pointer is good for the whole wait because the unique_ptr lives in the coroutine's
  // frame.
  CharacterGenerator* g = generator.get();
  co_await engine::until([g] { return g->ConfigReady(); });
  // Resolved again after the waits; the pointer from the start of the task must not be used any
  // more.
  old = ridingPlayer.get();
  // Gone meanwhile (got off, left), or a newer outfit is on its way: nothing to swap.
  if (!old || !Seq::isLatest(Seq::Kind::SingleMount, was.user_id, ticket)) co_return;
  // Placement and name have to be copied before the old mount is destroyed on the lines below.
  const glm::vec3 at = old->transform().position();
  const glm::quat rotation = old->transform().rotation();
  const std::string name = old->name();
  SingletonCommon::DestroyWithDecorations(old);
  engine::GameObject* mount = generator->Generate(pictures);
  if (!mount) co_return;
  mount->transform().setPosition(at);
  mount->transform().setRotation(rotation);
  PlayerProperty& p = propertyOf(*mount);
  p.user_id = was.user_id;
  mount->setName(name);
  p.nickname = was.nickname;
  was.applyTo(p);
  p.sex = was.sex;
  equipMount(*mount, was.user_id, 0);
  // Done last, when the record and equipment are complete, so that a look-up by id yields a
  // finished mount.
  if (SingletonCommon* r = registry()) r->RegisterSingleRidingPlayer(was.user_id, mount);
}

// togePlayer is the couple's mount, sendplayer the rider who changed clothes and basePlayer the
// partner. sendid and toid are driver and passenger whichever of them changed, so sendplayer need
// not belong to sendid.
engine::Task SocketBaseModel::refreshDoublePlayer(Ref togePlayer, Ref basePlayer, Ref sendplayer, ItemList itemList,
                                                  int32_t sendid, int32_t toid) {
  engine::GameObject* old = togePlayer.get();
  const PlayerProperty* oldP = old ? old->GetComponent<PlayerProperty>() : nullptr;
  const PlayerProperty* baseP = basePlayer ? basePlayer->GetComponent<PlayerProperty>() : nullptr;
  const PlayerProperty* sendP = sendplayer ? sendplayer->GetComponent<PlayerProperty>() : nullptr;
  // Both partners' walking avatars are needed to dress the couple.
  if (!oldP || !baseP || !sendP) co_return;
  const Shown was = Shown::of(*oldP);
  // Tells the two cases apart for the fallbacks further down: with ids 7, 9 it is true when 7
  // changed clothes and false when 9 did.
  const bool senderDrives = sendP->user_id == sendid;
  const ItemList partnerItems = baseP->itemList ? *baseP->itemList : ItemList{};
  // Keyed by the driver for both riders, so a change by either one supersedes a build of the same
  // mount still under way.
  const uint64_t ticket = Seq::take(Seq::Kind::DoubleMount, sendid);
  std::unique_ptr<CharacterGenerator> generator;
  try {
    generator = CharacterGenerator::CreateWithCharacterByTogether(
        was.charcter, was.riding.empty() ? std::nullopt : std::optional(was.riding));
  } catch (const CharacterGenerator::MissingEntry& e) {
    engine::Debug::LogWarning(std::string("hh: couple mount of ") + std::to_string(sendid) + ": " + e.what());
    co_return;
  }
  CharacterGenerator::TextureTable pictures;
  DesignPictureWait wait;
  // Each half by its wearer: the partner's items by the partner's sex, the new ones by the sex of
  // the player who changed.
  const int32_t partnerSex = baseP->sex, senderSex = sendP->sex;
  co_await dress(*this, *generator, partnerItems, CharacterOf::bySex(partnerSex), pictures, wait);
  co_await dress(*this, *generator, itemList, CharacterOf::bySex(senderSex), pictures, wait);
  CharacterGenerator* g = generator.get();
  co_await engine::until([g] { return g->ConfigReady(); });
  old = togePlayer.get();
  if (!old || !Seq::isLatest(Seq::Kind::DoubleMount, sendid, ticket)) co_return;
  const glm::vec3 at = old->transform().position();
  const glm::quat rotation = old->transform().rotation();
  SingletonCommon::DestroyWithDecorations(old);
  engine::GameObject* mount = generator->Generate(pictures);
  if (!mount) co_return;
  mount->transform().setPosition(at);
  mount->transform().setRotation(rotation);
  PlayerProperty& p = propertyOf(*mount);
  p.user_id = was.user_id;
  p.nickname = was.nickname;
  mount->setName(was.nickname);
  was.applyTo(p);
  // The riders' walking avatars as they are now: the one who changed clothes may have been rebuilt
  // (hidden) by its own task meanwhile.
  SingletonCommon* r = registry();
  // Prefers the walking avatar registered at this moment and falls back to the reference given at
  // the start; nothing if the one found has no PlayerProperty.
  auto sideOf = [r](int32_t id, const Ref& given) -> std::optional<RiderSide> {
    engine::GameObject* w = r ? r->getPlayerFromToge(id).get() : nullptr;
    if (!w) w = given.get();
    const PlayerProperty* wp = w ? w->GetComponent<PlayerProperty>() : nullptr;
    return wp ? std::optional(RiderSide::of(*wp)) : std::nullopt;
  };
  // If 9 changed behind driver 7, the driver falls back to basePlayer and the passenger on the
  // next line to sendplayer.
  const std::optional<RiderSide> driverSide = sideOf(sendid, senderDrives ? sendplayer : basePlayer);
  const std::optional<RiderSide> passengerSide = sideOf(toid, senderDrives ? basePlayer : sendplayer);
  // The first side must be filled for the second to be given, so a passenger whose driver cannot
  // be read moves up to the first side.
  if (driverSide)
    fillCoupleSides(p, *driverSide, passengerSide);
  else if (passengerSide)
    fillCoupleSides(p, *passengerSide, std::nullopt);
  equipMount(*mount, sendid, toid);
  if (r) r->RegisterTogePlayerObj(sendid, toid, mount);
}

// Rebuilds the walking avatar, visible or hidden. The state to carry over is read after the waits,
// not at the start as in the mount tasks, so the new avatar continues from what the old one is
// doing at the swap.
engine::Task SocketBaseModel::refreshOnlinePlayer(User user) {
  const uint64_t ticket = Seq::take(Seq::Kind::Walker, user.user_id);
  std::unique_ptr<CharacterGenerator> generator;
  try {
    generator = CharacterGenerator::CreateWithCharacterBySex(user.getCharacter());
  } catch (const CharacterGenerator::MissingEntry& e) {
    engine::Debug::LogWarning(std::string("hh: ") + e.what());
    co_return;
  }
  CharacterGenerator::TextureTable pictures;
  DesignPictureWait wait;
  const int32_t sex = user.sex;
  co_await dress(*this, *generator, user.itemList, CharacterOf::bySex(sex), pictures,
                 wait);
  CharacterGenerator* g = generator.get();
  co_await engine::until([g] { return g->ConfigReady(); });
  if (!Seq::isLatest(Seq::Kind::Walker, user.user_id, ticket)) co_return;  // a newer outfit is coming
  SingletonCommon* r = registry();
  engine::GameObject* old = r ? r->getGameObjById(user.user_id).get() : nullptr;
  // The new avatar takes the old one's place, facing, posture and walk: it may have moved, sat
  // down or started an action since the re-dress was announced.
  glm::vec3 at(user.pos_x, user.pos_y, user.pos_z);
  // glm takes w first, so this is no rotation at all; it holds only if there is no old avatar to
  // copy from.
  glm::quat rotation(1, 0, 0, 0);
  std::optional<Shown> was;
  std::optional<NetPlayerControler::Orders> walk;
  // Noted before the old avatar is destroyed, because the new one must come up hidden if the old
  // one was, as it is for a rider.
  const bool shown = old && old->activeSelf();
  if (old) {
    at = old->transform().position();
    rotation = old->transform().rotation();
    if (auto* p = old->GetComponent<PlayerProperty>()) was = Shown::of(*p);
    if (auto* c = old->GetComponent<NetPlayerControler>()) walk = c->orders();
  }
  // All that is needed of the old avatar has been copied above; old must not be used from here on.
  if (r) r->DestroryObjById(user.user_id);
  engine::GameObject* avatar = generator->Generate(at, rotation, pictures);
  if (!avatar) co_return;
  auto* c = avatar->AddComponent<NetPlayerControler>();
  if (walk) c->takeOver(*walk);
  avatar->setTag("OnlinePlayer");
  if (!shown) {
    avatar->setTag("Untagged");
    if (r) r->RegisterBeTogePlayer(user.user_id, avatar);
    avatar->SetActive(false);
  }
  setPlateFlying(*avatar, walk && walk->ctrlAnimState == ControlAnimationState::fly);
  PlayerProperty& p = propertyOf(*avatar);
  p.user_id = user.user_id;
  p.nickname = user.nickname;
  p.sex = user.sex;
  // A list of its own for the avatar. refreshDoublePlayer reads it as the partner's items when the
  // other rider changes clothes.
  p.itemList = std::make_shared<ItemList>(user.itemList);
  avatar->setName(user.nickname);
  if (was) {
    was->applyTo(p);
    // Not part of applyTo, so they are restored here by hand.
    p.admin_level = was->admin_level;
    p.status = was->status;
  }
  // A hidden avatar keeps the status in its record without having it displayed.
  if (shown && was) showStatus(*avatar, was->status);
  if (r) r->RegisterOnlineObj(user.user_id, avatar);
}

}  // namespace lumivale
