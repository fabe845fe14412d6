// Riding and actions: the invitation "hi" and its answer "hj", getting on a two-person ("hq") or a
// single ("hn") mount and off again ("cg"), the special actions "hm" and the composed dances "hy".

#include <memory>

#include "core/bus/body_reader.h"
#include "commands/socket_base_model.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "engine/animation.h"
#include "engine/debug_log.h"
#include "engine/transform.h"
#include "scene/avatars/character_generator.h"
#include "scene/players/net_player_controler.h"
#include "scene/walking/player_controler.h"
#include "scene/avatars/player_property.h"
#include "scene/players/remote_avatar.h"
#include "scene/avatars/ride_tables.h"

namespace lumivale {
namespace {

using namespace RemoteAvatar;
using Ref = engine::Ref<engine::GameObject>;
using State = ControlAnimationState;

// Gives back a reference, adding the component when the avatar has none. A freshly generated mount
// may lack one, and both mount builders write the rider's identity into it without a null check.
PlayerProperty& propertyOf(engine::GameObject& avatar) {
  auto* p = avatar.GetComponent<PlayerProperty>();
  return p ? *p : *avatar.AddComponent<PlayerProperty>();
}

// The walking avatar of a player, the own one for the signed-in user (never registered by id).
engine::GameObject* walkerOf(int32_t userId) {
  // The registry goes first and the tag is only a fallback for the own id. Another user without a
  // registered avatar gets null here, because the tag lookup would return an avatar that is not
  // theirs.
  if (SingletonCommon* r = registry())
    if (engine::GameObject* w = r->getGameObjById(userId).get()) return w;
  return userId == ownId() ? engine::GameObject::FindWithTag("Player") : nullptr;
}

// Returns a copy, so the mount coroutines can keep the list across their waits even if the avatar
// goes away meanwhile. A null avatar, a missing component and a missing list all give an empty
// list.
PlayerProperty::ItemList itemsOf(engine::GameObject* avatar) {
  const PlayerProperty* p = avatar ? avatar->GetComponent<PlayerProperty>() : nullptr;
  return p && p->itemList ? *p->itemList : PlayerProperty::ItemList{};
}

// The user is on a mount now: the get-off button, once there is a mount to get off.
void ridingShown(int32_t driverId, int32_t passengerId) {
  // A single mount passes 0 as passengerId, so an own id of 0 has to be refused first; otherwise
  // it would match that 0 and count as riding.
  const int32_t own = ownId();
  if (own == 0 || (own != driverId && own != passengerId)) return;
  if (auto& up = RidingSlots::slots().upRiding) up();
}

}  // namespace

void SocketBaseModel::OnReceivehi(const std::string&, const std::any& param) {
  guarded("hi", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const int32_t sender = BodyReader(*body).asInt("send_id");
    auto& s = RidingSlots::slots();
    // The dialog has to open before its text can be set. An unset slot or a false return ends the
    // handler here, with no text written.
    if (!s.openInvitation || !s.openInvitation()) return;
    SingletonCommon* r = registry();
    engine::GameObject* inviter = r ? r->getGameObjById(sender).get() : nullptr;
    // An inviter whose avatar is not here yet is named by id, so the dialog never asks about nobody.
    const std::string name = inviter ? inviter->name() : std::to_string(sender);
    if (s.setInvitationText) s.setInvitationText("【" + name + "】邀请你和她一起坐骑，请选择......");
  });
}

void SocketBaseModel::OnReceivehj(const std::string&, const std::any& param) {
  guarded("hj", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader b(*body);
    // With -1 as the default, a body without "reject" matches neither branch below and shows no
    // toast. Only 0 (accepted) and 1 (refused) are answered.
    const int32_t reject = b.optInt("reject", -1);
    const int32_t to = b.optInt("to_id", 0);
    SingletonCommon* r = registry();
    engine::GameObject* invited = r ? r->getGameObjById(to).get() : nullptr;
    if (!invited) return;
    if (reject == 1)
      ResultTips::ShowToastUI("【" + invited->name() + "】拒绝了你一起坐骑的邀请", nullptr, RichText::HexColor::White);
    else if (reject == 0)
      ResultTips::ShowToastUI("【" + invited->name() + "】同意了你一起坐骑的邀请", nullptr, RichText::HexColor::White);
  });
}

// The sender is the driver and to_id the passenger. The handler registers both walkers and turns
// their flying plates off at once, while the mount itself is built over several frames by
// initNewDoubleModel. The coroutine starts even if both avatars are null; it then ends without a
// mount, but has still taken the newest ticket for this sender.
void SocketBaseModel::OnReceivehq(const std::string&, const std::any& param) {
  guarded("hq", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader b(*body);
    const int32_t sender = b.asInt("send_id");
    const int32_t to = b.asInt("to_id");
    const std::string spId = b.asText("sp_id");
    const int32_t status = b.asInt("status");
    engine::GameObject* driver = walkerOf(sender);
    engine::GameObject* passenger = walkerOf(to);
    SingletonCommon* r = registry();
    if (r) {
      // A rider with no avatar here leaves nothing behind to register.
      if (driver) r->RegisterBeTogePlayer(sender, driver);
      if (passenger) r->RegisterBeTogePlayer(to, passenger);
    }
    const RideChoice ride = DoubleRide(spId);
    for (engine::GameObject* avatar : {driver, passenger})
      if (avatar) setPlateFlying(*avatar, false);
    StartCoroutine(initNewDoubleModel(driver, passenger, sender, to, ride.charcter, ride.riding, status));
  });
}

// Builds one mount object that carries both riders and then puts their walkers aside. The strings
// are taken by value and the avatars as Ref because the coroutine outlives the handler that
// started it, and an avatar may disappear during a wait. Only the driver is required, since the
// mount takes its place from him; a missing passenger is tolerated throughout.
engine::Task SocketBaseModel::initNewDoubleModel(Ref player, Ref userPlayer, int32_t send_id, int32_t to_id,
                                                 std::string charcter, std::optional<std::string> riding,
                                                 int32_t status) {
  using Seq = BuildSequence;
  // Taken before the first wait, so the order of arrival decides. If a second "hq" for the same
  // sender comes in while the first is still loading, the first finds its ticket outdated after
  // the waits and stops, and only the newer mount is generated.
  const uint64_t ticket = Seq::take(Seq::Kind::DoubleMount, send_id);
  std::unique_ptr<CharacterGenerator> generator;
  try {
    // An empty code is thrown into the same catch as a missing generator entry, so both end in one
    // warning. Nothing has been put aside at this point, so the walkers stay in use.
    if (charcter.empty()) throw CharacterGenerator::MissingEntry("no two-person mount of that code");
    generator = CharacterGenerator::CreateWithCharacterByTogether(charcter, riding);
  } catch (const CharacterGenerator::MissingEntry& e) {
    engine::Debug::LogWarning(std::string("hq: ") + e.what());
    co_return;
  }
  CharacterGenerator::TextureTable pictures;
  DesignPictureWait wait;
  // Both lists are read before the first wait, so each half is dressed with what its rider wore
  // when the build began, whatever happens to the avatars later.
  const ItemList driverItems = itemsOf(player.get()), passengerItems = itemsOf(userPlayer.get());
  co_await dress(*this, *generator, driverItems, CharacterOf::coupleHalves(), pictures, wait);
  co_await dress(*this, *generator, passengerItems, CharacterOf::coupleHalves(), pictures, wait);
  // The lambda holds a plain pointer. That works because the unique_ptr stays in the coroutine's
  // frame for the whole wait and still owns the generator when Generate is called.
  CharacterGenerator* g = generator.get();
  co_await engine::until([g] { return g->ConfigReady(); });
  // The avatars are resolved again after the waits; a pointer fetched earlier could refer to a
  // destroyed object.
  engine::GameObject* driver = player.get();
  engine::GameObject* passenger = userPlayer.get();
  // Checked before Generate, so an outdated build leaves no mount object behind that would have to
  // be removed.
  if (!driver || !Seq::isLatest(Seq::Kind::DoubleMount, send_id, ticket)) co_return;
  engine::GameObject* mount = generator->Generate(pictures);
  if (!mount) co_return;
  mount->transform().setPosition(driver->transform().position());
  mount->transform().setRotation(driver->transform().rotation());
  PlayerProperty& p = propertyOf(*mount);
  // The mount speaks for the driver: his id, nickname and talk box colour go onto it. The
  // passenger only contributes his side of the couple below.
  const PlayerProperty* dp = driver->GetComponent<PlayerProperty>();
  const PlayerProperty* pp = passenger ? passenger->GetComponent<PlayerProperty>() : nullptr;
  if (dp) {
    p.user_id = dp->user_id;
    p.nickname = dp->nickname;
    p.talk_box_color = dp->talk_box_color;
    mount->setName(dp->nickname);
  }
  p.charcter = charcter;
  p.riding = riding.value_or("");
  // The driver's side goes first and the passenger's is optional. If only the passenger has
  // properties, his side is passed in the first place; if neither has any, the sides stay
  // unfilled.
  if (dp)
    fillCoupleSides(p, RiderSide::of(*dp), pp ? std::optional(RiderSide::of(*pp)) : std::nullopt);
  else if (pp)
    fillCoupleSides(p, RiderSide::of(*pp), std::nullopt);
  equipMount(*mount, send_id, to_id);
  if (SingletonCommon* r = registry()) r->RegisterTogePlayerObj(send_id, to_id, mount);
  // Done only once the mount exists and is registered. The early returns above therefore do not
  // put a walker aside with nothing to stand in for it.
  for (engine::GameObject* walker : {driver, passenger})
    if (walker) putAside(*walker);
  showStatus(*mount, status);
  ridingShown(send_id, to_id);
}

// Unlike "hq", a rider without an avatar starts no build at all, so no ticket is taken either. The
// own avatar is looked up by its tag alone, without asking the registry first.
void SocketBaseModel::OnReceivehn(const std::string&, const std::any& param) {
  const Message* body = nullptr;
  guarded("hn", [&] { body = dealJson(param); });
  if (!body) return;
  guarded("hn", [&] {
    BodyReader b(*body);
    const int32_t sender = b.asInt("send_id");
    const std::string spId = b.asText("sp_id");
    const int32_t sex = b.asInt("sex");
    const int32_t status = b.asInt("status");
    const bool self = sender == ownId();
    engine::GameObject* rider = self ? engine::GameObject::FindWithTag("Player")
                                     : registry() ? registry()->getGameObjById(sender).get() : nullptr;
    if (rider) {
      if (SingletonCommon* r = registry()) r->RegisterBeTogePlayer(sender, rider);
      StartCoroutine(initNewSingleModel(rider, sender, spId, sex, status));
    }
    // Reported on the user's own "hn" itself: it depends neither on a rider having been found nor
    // on the coroutine having finished its mount.
    if (self)
      if (auto& finish = RidingSlots::slots().finishTask) finish(TASK_1017);
  });
}

// The one-rider counterpart of initNewDoubleModel, with the same sequence: ticket, generator,
// clothes, wait, check, generate, swap. The sex comes from the message, not from the rider's
// properties, and selects the mount, the clothes and the value stored on the mount.
engine::Task SocketBaseModel::initNewSingleModel(Ref player, int32_t send_id, std::string spId, int32_t sex,
                                                 int32_t status) {
  using Seq = BuildSequence;
  const uint64_t ticket = Seq::take(Seq::Kind::SingleMount, send_id);
  const RideChoice ride = SingleRide(spId, sex);
  std::unique_ptr<CharacterGenerator> generator;
  try {
    // This check must stay ahead of the two places that dereference ride.riding, here for the
    // generator and further down for the mount's properties.
    if (!ride.valid()) throw CharacterGenerator::MissingEntry("no one-person mount \"" + spId + "\" for sex " + std::to_string(sex));
    generator = CharacterGenerator::CreateWithCharacterBySingle(ride.charcter, *ride.riding);
  } catch (const CharacterGenerator::MissingEntry& e) {
    engine::Debug::LogWarning(std::string("hn: ") + e.what());
    co_return;
  }
  CharacterGenerator::TextureTable pictures;
  DesignPictureWait wait;
  const ItemList items = itemsOf(player.get());
  co_await dress(*this, *generator, items, CharacterOf::bySex(sex), pictures, wait);
  CharacterGenerator* g = generator.get();
  co_await engine::until([g] { return g->ConfigReady(); });
  engine::GameObject* rider = player.get();
  // The rider may have gone or a newer "hn" for the same sender may have arrived during the waits;
  // either one ends the build before an object is generated.
  if (!rider || !Seq::isLatest(Seq::Kind::SingleMount, send_id, ticket)) co_return;
  engine::GameObject* mount = generator->Generate(pictures);
  if (!mount) co_return;
  mount->transform().setPosition(rider->transform().position());
  mount->transform().setRotation(rider->transform().rotation());
  PlayerProperty& p = propertyOf(*mount);
  // The mount takes the walker's object name here, whereas the two-person mount is named by the
  // driver's nickname.
  mount->setName(rider->name());
  p.charcter = ride.charcter;
  p.riding = *ride.riding;
  p.sex = sex;
  // While riding, the mount stands in for the player, so it needs the details others would read
  // from the walker. Without properties to copy from, the id in the message is the one identity
  // known.
  if (const PlayerProperty* rp = rider->GetComponent<PlayerProperty>()) {
    p.user_id = rp->user_id;
    p.nickname = rp->nickname;
    p.vip_type = rp->vip_type;
    p.special_type = rp->special_type;
    p.dress_effects = rp->dress_effects;
    p.talk_box_color = rp->talk_box_color;
    p.honor = rp->honor;
    p.sign = rp->sign;
    p.gang_id = rp->gang_id;
    p.gang_name = rp->gang_name;
  } else {
    p.user_id = send_id;
  }
  // The 0 stands for "no passenger", the same value by which OnReceivecg tells a single mount from
  // a shared one.
  equipMount(*mount, send_id, 0);
  if (SingletonCommon* r = registry()) r->RegisterSingleRidingPlayer(send_id, mount);
  setPlateFlying(*rider, false);
  putAside(*rider);
  // FindWithTag("Player") no longer returns this walker once it is untagged. The lookups for the
  // signed-in user in this file go through that tag.
  rider->setTag("Untagged");
  showStatus(*mount, status);
  ridingShown(send_id, 0);
}

// Getting off. A to_id of 0 means a single mount, anything else a shared one registered under the
// sender. In both branches the mount's place is read first, then the mount goes, then the riders
// are brought back there.
void SocketBaseModel::OnReceivecg(const std::string&, const std::any& param) {
  guarded("cg", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader b(*body);
    const int32_t sender = b.asInt("sender_id");
    const int32_t to = b.asInt("to_id");
    // Runs ahead of the registry lookups, so the user's button is handled even when no mount or
    // rider is found below.
    if (sender == ownId() || to == ownId())
      if (auto& up = RidingSlots::slots().enableUpGo) up();
    const int32_t sendStatus = b.optInt("send_status", -1);
    const int32_t toStatus = b.optInt("to_status", -1);
    SingletonCommon* r = registry();
    if (!r) return;
    engine::GameObject* rider = r->getPlayerFromToge(sender).get();
    // glm takes w first, so this is the identity rotation: riders of a shared mount come back
    // without any tilt or turn.
    const glm::quat upright(1, 0, 0, 0);
    if (to != 0) {
      engine::GameObject* passenger = r->getPlayerFromToge(to).get();
      engine::GameObject* mount = r->getTogeGameObjById(sender).get();
      // Has to be read before removeMount. Without a mount the rider's own place is used, and
      // without a rider the origin.
      const glm::vec3 at = mount ? mount->transform().position()
                                 : rider ? rider->transform().position() : glm::vec3(0.0f);
      if (mount) removeMount(*mount);
      if (rider) bringBack(*rider, at, upright, at, sendStatus);
      // The passenger is set half a unit along x so the two do not stand inside each other. With
      // the mount at (10, 0, 4) the driver returns to (10, 0, 4) and the passenger to (10.5, 0,
      // 4).
      if (passenger) bringBack(*passenger, at + glm::vec3(0.5f, 0, 0), upright, at, toStatus);
      // Comes last, because the riders and the mount were all looked up through the registry under
      // these ids.
      r->RemoveTogeBySendId(sender);
      return;
    }
    engine::GameObject* mount = r->getRidingGameObjById(sender).get();
    // Read before DestroySingleRidingPlayer, since the mount pointer must not be used after that
    // call.
    const glm::vec3 at = mount ? mount->transform().position()
                               : rider ? rider->transform().position() : glm::vec3(0.0f);
    r->DestroySingleRidingPlayer(sender);
    // No rotation is handed over here, unlike the upright one for a shared mount.
    if (rider) bringBack(*rider, at, std::nullopt, at, sendStatus);
  });
}

// At most one of own and net is set, depending on whether the sender is the signed-in user.
// Everything after the lookup tests both, so an avatar without its controller only has its plate
// changed.
void SocketBaseModel::OnReceivehm(const std::string&, const std::any& param) {
  guarded("hm", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader b(*body);
    const int32_t sender = b.asInt("sender_id");
    const std::string spId = b.asText("sp_id");
    engine::GameObject* avatar = nullptr;
    PlayerControler* own = nullptr;
    NetPlayerControler* net = nullptr;
    if (sender == ownId()) {
      avatar = engine::GameObject::FindWithTag("Player");
      if (!avatar) return;
      own = avatar->GetComponent<PlayerControler>();
    } else {
      SingletonCommon* r = registry();
      avatar = r ? r->getGameObjById(sender).get() : nullptr;
      if (!avatar) return;
      net = avatar->GetComponent<NetPlayerControler>();
    }
    // Switched off for each action and on again only for fly, so any action that follows a flight
    // resets the plate.
    setPlateFlying(*avatar, false);
    if (net) net->moveBehavior = NetPlayerControler::MoveAroundBehavior::Action;
    const auto state = PostureState(spId);
    // By now the plate and a remote avatar's behaviour have changed already; only the animation
    // state is left as it was.
    if (!state || spId == "pingtang") return;  // the action codes are "yc1".."yc22"
    if (own) own->ctrlAnimState = *state;
    if (net) net->ctrlAnimState = *state;
    if (*state == State::fly) setPlateFlying(*avatar, true);
  });
}

// The whole list is converted before the avatar is touched, so an entry that fails to convert does
// not leave a half-started dance.
void SocketBaseModel::OnReceivehy(const std::string&, const std::any& param) {
  guarded("hy", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader b(*body);
    const int32_t sender = b.asInt("sender_id");
    std::deque<std::string> queue;
    for (const BodyValue& name : b.array("action_list")) queue.push_back(BodyReader::toText(name, "action_list entry"));
    const bool self = sender == ownId();
    engine::GameObject* avatar = nullptr;
    if (self) {
      avatar = engine::GameObject::FindWithTag("Player");
    } else if (SingletonCommon* r = registry()) {
      avatar = r->getGameObjById(sender).get();
    }
    if (!avatar) return;
    setPlateFlying(*avatar, false);
    // Set here as well as in playAction, because that coroutine begins by waiting a frame.
    if (auto* c = avatar->GetComponent<PlayerControler>(); self && c) c->ctrlAnimState = State::dance;
    if (auto* c = avatar->GetComponent<NetPlayerControler>(); !self && c) c->ctrlAnimState = State::dance;
    StartCoroutine(playAction(avatar, std::move(queue), self ? 1 : 2));
  });
}

// Tells playAction whether to hold back the next clip. A normalized time of 1 is the end of the
// first pass, so a looping clip at 1.3 counts as finished. A missing avatar, component or clip
// gives false, which lets the queue move on rather than hang.
bool SocketBaseModel::AnimationStillPlaying(engine::GameObject* player, const std::string& animationName) {
  if (!player) return false;
  engine::Animation* clips = player->GetComponentInChildren<engine::Animation>(true);
  if (!clips) return false;
  const engine::AnimationState* s = clips->state(animationName);
  return s && clips->IsPlaying(animationName) && s->normalizedTime() < 1.0f;
}

// Plays the named clips one after another by checking once a frame. With the queue a, b: a starts,
// the loop waits until it has ended, b starts, and the now empty queue ends the loop at once
// without waiting for b. A playerType of 1 means the own controller, anything else the remote one.
engine::Task SocketBaseModel::playAction(Ref player, std::deque<std::string> actionQue, int32_t playerType) {
  co_await engine::nextFrame();
  // Looks the avatar and its controller up on each call, since either may have gone during a wait.
  // Capturing player by reference is fine because the lambda and the parameter live in the same
  // coroutine frame.
  auto setState = [&player, playerType](State s) {
    engine::GameObject* avatar = player.get();
    if (!avatar) return;
    if (playerType == 1) {
      if (auto* c = avatar->GetComponent<PlayerControler>()) c->ctrlAnimState = s;
    } else if (auto* c = avatar->GetComponent<NetPlayerControler>()) {
      c->ctrlAnimState = s;
    }
  };
  setState(State::dance);
  std::string current;
  while (!actionQue.empty()) {
    // Tested on each round, as the avatar may vanish while a clip plays and player is dereferenced
    // below.
    if (!player) co_return;
    if (!current.empty() && AnimationStillPlaying(player.get(), current)) {
      co_await engine::nextFrame();
      continue;
    }
    current = actionQue.front();
    actionQue.pop_front();
    engine::Animation* clips = player->GetComponentInChildren<engine::Animation>(true);
    // A name without a clip is dropped here; the next round finds nothing playing and takes the
    // following name in the same frame.
    if (engine::AnimationState* s = clips ? (*clips)[current] : nullptr) {
      // Layer and weight are set before the cross-fade starts, so the blend already takes place on
      // the dance's own layer.
      s->layer = 1;
      s->weight = 1;
      clips->CrossFade(current, 0.4f);
    }
  }
  // The last clip goes on over the idle pose on its own layer.
  setState(State::Idle);
}

}  // namespace lumivale
