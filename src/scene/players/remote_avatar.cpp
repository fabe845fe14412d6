/*
 * Free functions that change what an avatar shows, who controls it and how it is tagged as its
 * user gets on or off a mount. A walker is hidden by putAside and returned by bringBack; a mount
 * gets its controllers in equipMount. Plates, shadows and icons are switched through the callbacks
 * in AvatarDecorationSlots, read at each call. Dressing is a coroutine that can wait over many
 * frames, so BuildSequence tickets let a build find out whether a newer one has begun. Slots and
 * tickets are static state, kept until their reset.
 */
#include "scene/players/remote_avatar.h"

#include <unordered_map>

#include "core/state/user.h"
#include "engine/debug_log.h"
#include "engine/transform.h"
#include "scene/walking/character_animation_dungeon.h"
#include "scene/walking/double_player_controler.h"
#include "scene/players/net_player_controler.h"
#include "scene/walking/player_controler.h"
#include "scene/avatars/player_property.h"
#include "scene/avatars/spawn_point_hero.h"

namespace lumivale {

AvatarDecorationSlots& AvatarDecorationSlots::slots() {
  static AvatarDecorationSlots s;
  return s;
}
// Assigning a fresh value empties the callbacks but keeps the object, so references returned by
// slots() stay valid.
void AvatarDecorationSlots::reset() { slots() = {}; }

RidingSlots& RidingSlots::slots() {
  static RidingSlots s;
  return s;
}
void RidingSlots::reset() { slots() = {}; }

// The record owns copies of the strings, so it can outlive the avatar it was read from.
RiderSide RiderSide::of(const PlayerProperty& p) {
  return {p.sex, p.nickname, p.vip_type, p.special_type, p.honor, p.gang_id, p.dress_effects, p.sign, p.gang_name};
}
RiderSide RiderSide::of(const User& u) {
  return {u.sex, u.nickname, u.vip_type, u.special_type, u.honor, u.gang_id, u.dress_effects, u.sign, u.gang_name};
}

namespace RemoteAvatar {
namespace {

using Kind = AvatarDecoration::Kind;

// Calling an empty std::function throws, hence the test.
void toggle(const AvatarDecorationSlots::Toggle& slot, engine::GameObject& avatar, bool on) {
  if (slot) slot(avatar, on);
}

}  // namespace

int32_t ownId() { return User::instance ? User::instance->user_id : 0; }

engine::GameObject* ownAvatar() {
  // A hero hidden under a mount is inactive and falls through to the tag search, which can then
  // find the mount that equipMount tagged "Player".
  if (SpawnPointHero::instance)
    if (engine::GameObject* hero = SpawnPointHero::instance->getPlayer(); hero && hero->activeInHierarchy()) return hero;
  return engine::GameObject::FindWithTag("Player");
}

SingletonCommon* registry() { return SingletonCommon::GetInstance(); }

engine::Task dress(engine::Behaviour& owner, CharacterGenerator& generator, const ItemList& items,
                   CharacterOf characterOf, CharacterGenerator::TextureTable& pictures, DesignPictureWait& wait) {
  for (const ProdutItemPtr& item : items) {
    if (!item) continue;
    if (item->is_diy == 1) {
      // isLoaded is set when the load starts, not when it ends: a second build sharing the item
      // starts no second load but still waits for the texture below.
      if (!item->texture && !item->isLoaded) {
        owner.StartCoroutine(item->loadImage());
        item->isLoaded = true;
      }
      ProdutItem* waited = item.get();
      DesignPictureWait* clock = &wait;
      co_await engine::until([waited, clock] { return waited->texture || !clock->keepWaiting(); });
      if (item->texture)
        pictures[item->sp_id][item->item_id] = item->texture;
      else
        engine::Debug::LogWarning("avatar build: the picture of design " + std::to_string(item->item_id) +
                                  " did not arrive in time; its element keeps its own texture");
    }
    // Reached after a timeout too, so an item without its picture is still worn.
    generator.addConfig(characterOf(*item), item->sp_id);
  }
  wait.reset();
}

std::string CharacterOf::operator()(const ProdutItem& item) const {
  if (!couple) return characterBySex(sex);
  // An empty code counts as the boy's half; the test comes before the first character is read.
  return !item.sp_id.empty() && item.sp_id[0] == 'g' ? "girl" : "boy";
}

std::optional<glm::quat> facing(float x, float y, float z) {
  // One angle other than 0 is enough: (0, 90, 0) gives a quarter turn about y.
  if (x == 0 && y == 0 && z == 0) return std::nullopt;
  return engine::Transform::Euler({x, y, z});
}

// With hideOthers, status 6 shows the microphone and hides the game icon, and status 0 hides both;
// without it, status 0 changes nothing.
void showStatus(engine::GameObject& avatar, int32_t status, bool hideOthers) {
  auto& s = AvatarDecorationSlots::slots();
  if (status == kStatusMic) {
    toggle(s.showMicStatus, avatar, true);
    if (hideOthers) toggle(s.showGameStatus, avatar, false);
  } else if (status == kStatusGame) {
    toggle(s.showGameStatus, avatar, true);
    if (hideOthers) toggle(s.showMicStatus, avatar, false);
  } else if (hideOthers) {
    toggle(s.showMicStatus, avatar, false);
    toggle(s.showGameStatus, avatar, false);
  }
}

void setPlateFlying(engine::GameObject& avatar, bool flying) {
  toggle(AvatarDecorationSlots::slots().setPlateFlying, avatar, flying);
}

void destroyDecorations(engine::GameObject& avatar, std::initializer_list<Kind> kinds) {
  for (Kind kind : kinds)
    for (size_t i = 0; i < avatar.componentCount(); ++i) {
      // Indexed, with the count read again on each pass, because destroying a decoration may
      // change the component list.
      auto* d = dynamic_cast<AvatarDecoration*>(avatar.componentAt(i));
      if (d && !d->pendingDestroy() && d->decorationKind() == kind) d->DestroyDecoration();
    }
}

void putAside(engine::GameObject& walker) {
  auto& s = AvatarDecorationSlots::slots();
  toggle(s.showNamePlate, walker, false);
  toggle(s.showShadow, walker, false);
  toggle(s.showMicStatus, walker, false);
  toggle(s.showGameStatus, walker, false);
  destroyDecorations(walker, {Kind::FingerHand, Kind::GiftEffects, Kind::StatusIcons});
  // Hidden last, so the steps above work on an avatar still active; bringBack activates first for
  // the same reason. The hand and gift effects destroyed above are not rebuilt there.
  walker.SetActive(false);
}

void bringBack(engine::GameObject& walker, glm::vec3 where, std::optional<glm::quat> rotation, glm::vec3 target,
               int32_t status) {
  walker.SetActive(true);
  walker.transform().setPosition(where);
  if (rotation) walker.transform().setRotation(*rotation);
  const PlayerProperty* p = walker.GetComponent<PlayerProperty>();
  auto* own = walker.GetComponent<PlayerControler>();
  // The user's own walking avatar is the one the local controls find by its tag, controller or not.
  if (own || (p && p->user_id != 0 && p->user_id == ownId() && !walker.GetComponent<NetPlayerControler>())) {
    if (own) own->ctrlAnimState = ControlAnimationState::Idle;
    walker.setTag("Player");
  }
  if (auto* net = walker.GetComponent<NetPlayerControler>()) {
    net->randomMoveVector = target;
    net->ctrlAnimState = ControlAnimationState::Idle;
    net->moveBehavior = NetPlayerControler::MoveAroundBehavior::Waiting;
    walker.setTag("OnlinePlayer");
  }
  // Showing is enough without hideOthers, since putAside removed the old icons.
  showStatus(walker, status);
  auto& s = AvatarDecorationSlots::slots();
  toggle(s.showNamePlate, walker, true);
  toggle(s.showShadow, walker, true);
}

void removeMount(engine::GameObject& mount) { SingletonCommon::DestroyWithDecorations(&mount); }

void equipMount(engine::GameObject& mount, int32_t driverId, int32_t passengerId) {
  const int32_t own = ownId();
  // Before login ownId() is 0, which would otherwise match a rider id of 0. With driver 7 and
  // passenger 9, user 7 gets the steering controller, user 9 both DoublePlayerControler and
  // NetPlayerControler, and others only the latter. The GetComponent tests let a mount be equipped
  // again without doubling a controller.
  if (own != 0 && own == driverId) {
    if (!mount.GetComponent<PlayerControler>()) mount.AddComponent<PlayerControler>();
    mount.setTag("Player");
    if (!mount.GetComponent<CharacterAnimationDungeon>()) mount.AddComponent<CharacterAnimationDungeon>();
    return;
  }
  if (own != 0 && own == passengerId) {
    mount.setTag("Player");
    if (!mount.GetComponent<DoublePlayerControler>()) mount.AddComponent<DoublePlayerControler>();
  } else {
    mount.setTag("OnlinePlayer");
  }
  if (!mount.GetComponent<NetPlayerControler>()) mount.AddComponent<NetPlayerControler>();
}

void fillCoupleSides(PlayerProperty& mount, const RiderSide& first, const std::optional<RiderSide>& second) {
  auto write = [&mount](const RiderSide& r, bool boy) {
    (boy ? mount.boyNickname : mount.girlNickname) = r.nickname;
    (boy ? mount.boy_vip_type : mount.girl_vip_type) = r.vip_type;
    (boy ? mount.boy_special_type : mount.girl_special_type) = r.special_type;
    (boy ? mount.boy_dress_effects : mount.girl_dress_effects) = r.dress_effects;
    (boy ? mount.boy_honor : mount.girl_honor) = r.honor;
    (boy ? mount.boy_sign : mount.girl_sign) = r.sign;
    (boy ? mount.boy_gang_id : mount.girl_gang_id) = r.gang_id;
    (boy ? mount.boy_gang_name : mount.girl_gang_name) = r.gang_name;
  };
  // Any sex but 0 is a boy, as in characterBySex. Two riders of sex 1 fill boy, then girl; without
  // a second rider the other side keeps its old values.
  const bool firstBoy = first.sex != 0;
  write(first, firstBoy);
  // Two riders of one sex: the second would overwrite the first and leave the other side empty.
  if (second) write(*second, !firstBoy);
}

namespace {
struct SequenceKey {
  BuildSequence::Kind kind;
  int32_t id;
  bool operator==(const SequenceKey&) const = default;
};
struct SequenceHash {
  size_t operator()(const SequenceKey& k) const {
    // The kind fills the upper 32 bits and the id the lower: kind 1 with id 5 gives 4294967301.
    // The unsigned cast stops a negative id from spreading its sign into the kind.
    return std::hash<int64_t>()((static_cast<int64_t>(k.kind) << 32) ^ static_cast<uint32_t>(k.id));
  }
};
std::unordered_map<SequenceKey, uint64_t, SequenceHash>& sequences() {
  static std::unordered_map<SequenceKey, uint64_t, SequenceHash> s;
  return s;
}
}  // namespace

// A new key starts at 0, so its first ticket is 1. Kinds count separately: a mount build does not
// outdate the same user's walker build.
uint64_t BuildSequence::take(Kind kind, int32_t userId) { return ++sequences()[{kind, userId}]; }
// After tickets 1 and 2, only 2 passes, even if build 1 finishes last. A key with no ticket gives
// false.
bool BuildSequence::isLatest(Kind kind, int32_t userId, uint64_t ticket) {
  auto it = sequences().find({kind, userId});
  return it != sequences().end() && it->second == ticket;
}
void BuildSequence::reset() { sequences().clear(); }

}  // namespace RemoteAvatar
}  // namespace lumivale
