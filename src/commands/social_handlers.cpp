// Social effects between players: a poke that shakes the target, a thrown die, finger guessing,
// gifts, the parcel drones and face emotes. The poke, the die and the finger-guessing result also
// go to the host's system messages with the players' names in its markup.

#include <algorithm>
#include <cmath>

#include "commands/avatar_lookup.h"
#include "core/bus/body_reader.h"
#include "commands/chat_markup.h"
#include "commands/command_effects.h"
#include "commands/socket_base_model.h"
#include "core/log/log4u.h"
#include "engine/time.h"
#include "scene/decorations/caiquan_bar.h"
#include "scene/decorations/flower_bar.h"

namespace lumivale {

namespace {

using ChatMarkup::userName;

// The hand of a finger code (1 paper, 2 scissors, 3 rock); anything else is refused before
// anything shows.
int32_t fingerCode(const BodyReader& body, const std::string& key) {
  // The range also protects OnReceivetd, which uses the code minus one as an index into arrayA.
  const int32_t code = body.asInt(key);
  if (code < 1 || code > 3) throw BodyError("\"" + key + "\" is " + std::to_string(code) + ", not a hand from 1 to 3");
  return code;
}

// Worded from the first player's side and driven by the sign of what fight returns.
const char* resultWord(int result) {
  if (result > 0) return "胜了";
  if (result == 0) return "平了";
  return "输给了";
}

// A hand over a finger-guessing player's avatar, or the own avatar for the signed-in user. A
// player without an avatar shows none (not on anybody else's).
engine::GameObject* fingerAvatar(int32_t userId) {
  // A registered avatar wins; the own avatar is only tried for the signed-in user.
  if (engine::GameObject* avatar = AvatarLookup::walking(userId)) return avatar;
  return AvatarLookup::isSignedIn(userId) ? AvatarLookup::own() : nullptr;
}

}  // namespace

// Returns 1 if type1 wins, -1 if it loses and 0 for a tie, with 1 paper, 2 scissors and 3 rock. So
// fight(2, 1) is 1 as scissors beat paper, fight(1, 3) is 1 as paper beats rock, and fight(3, 1)
// falls to the last line and gives -1.
int SocketBaseModel::fight(int type1, int type2) {
  if (type1 == type2) return 0;
  if (type1 == 2) return type2 <= 1 ? 1 : -1;
  if (type1 == 1) return type2 == 3 ? 1 : -1;
  return type2 == 2 ? 1 : -1;
}

// Replaces the object's number, which makes any timer already running for it outdated. The serial
// is shared by all objects and keeps rising, so a number is not reused after its entry has been
// erased.
uint64_t SocketBaseModel::nextTimerGeneration(uint64_t objectId) { return timerGenerations_[objectId] = ++timerSerial_; }

// True only for the newest timer of an object, and it uses the entry up. If timers 4 and 5 run for
// one bar, 4 wakes to false and leaves the entry alone, then 5 gets true and erases it.
bool SocketBaseModel::timerCurrent(uint64_t objectId, uint64_t generation) {
  auto it = timerGenerations_.find(objectId);
  if (it == timerGenerations_.end() || it->second != generation) return false;
  timerGenerations_.erase(it);
  return true;
}

// Removes the hand after the given seconds unless a newer timer was started for the same bar. The
// id is noted before the wait because the bar may be gone afterwards.
engine::Task SocketBaseModel::FingerTimer(engine::Ref<CaiquanBar> finger, int time) {
  const CaiquanBar* bar = finger.get();
  if (!bar) co_return;
  const uint64_t id = bar->instanceId();
  const uint64_t generation = nextTimerGeneration(id);
  co_await engine::seconds(time);
  // Asked before the bar is resolved, so the map entry is cleared even if the bar no longer
  // exists.
  if (!timerCurrent(id, generation)) co_return;
  if (CaiquanBar* live = finger.get()) live->Destroy();
}

// Works like FingerTimer and shares its map; the instance id keeps the two kinds of bar apart.
engine::Task SocketBaseModel::FlowerTimer(engine::Ref<FlowerBar> flower, int time) {
  const FlowerBar* bar = flower.get();
  if (!bar) co_return;
  const uint64_t id = bar->instanceId();
  const uint64_t generation = nextTimerGeneration(id);
  co_await engine::seconds(time);
  if (!timerCurrent(id, generation)) co_return;
  if (FlowerBar* live = flower.get()) live->Destroy();
}

// Swings the object around its rest position with an amplitude that falls linearly to zero, then
// restores the rest pose. For the poke's 0.4, 14 and 0.4, speed is 2.5, so after 0.2 seconds t is
// 0.5 and the amplitude 0.2.
engine::Task SocketBaseModel::ShakeCamera(engine::Ref<engine::GameObject> go, float shakeStrength, float rate,
                                          float shakeTime) {
  engine::GameObject* avatar = go.get();
  if (!avatar) co_return;
  const uint64_t id = avatar->instanceId();
  // try_emplace keeps an existing entry. A second poke during a shake therefore reuses the true
  // rest pose instead of recording the displaced one, which would leave the avatar shifted for
  // good.
  auto [rest, fresh] =
      shakeRests_.try_emplace(id, ShakeRest{avatar->transform().position(), avatar->transform().rotation(), 0});
  ++rest->second.running;
  const glm::vec3 start = rest->second.position;
  // A shakeTime of zero or less would divide by zero or never finish; the huge speed ends the
  // shake on the first frame with any elapsed time.
  const float speed = shakeTime > 0 ? 1.0f / shakeTime : 1e9f;
  float t = 0;
  while (t < 1) {
    t += static_cast<float>(engine::Time::deltaTime()) * speed;
    engine::GameObject* live = go.get();
    if (!live) break;
    // The clamp matters on the last step: t may overshoot to 1.2, and the amplitude must be 0
    // then, not negative.
    const float amplitude = shakeStrength * (1 - std::min(t, 1.0f));
    live->transform().setPosition(start + glm::vec3(std::sin(rate * t), std::cos(rate * t), 0) * amplitude);
    co_await engine::nextFrame();
  }
  // Looked up afresh, as other shakes may have added or removed entries during the waits.
  auto it = shakeRests_.find(id);
  if (it == shakeRests_.end()) co_return;
  if (engine::GameObject* live = go.get()) {
    live->transform().setPosition(it->second.position);
    live->transform().setRotation(it->second.rotation);
  }
  // Counted down even when the avatar is gone. The last of several overlapping shakes drops the
  // rest pose, so the next poke records a new one.
  if (--it->second.running == 0) shakeRests_.erase(it);
}

void SocketBaseModel::OnReceiveta(const std::string&, const std::any& param) {
  guarded("ta", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t fromId = m.asInt("from_user_id");
    const std::string fromNickname = m.asText("from_nickname");
    const int32_t userId = m.asInt("user_id");
    const std::string nickname = m.asText("nickname");
    // Sent before the avatar is looked up, so the text appears even if there is nobody to shake.
    sendSysMessage(userName(fromId, fromNickname) + "Doo了" + userName(userId, nickname) + "一下~");

    using namespace AvatarLookup;
    engine::GameObject* avatar = nullptr;
    if (auto* r = SingletonCommon::GetInstance()) {
      // Tries the walker, then the single mount, then the shared mount; a null from visible()
      // moves the search on. Shared mounts are looked up by the driver's id, which is why a
      // passenger needs passengerMount afterwards.
      avatar = visible(r->getGameObjById(userId));
      if (!avatar) avatar = visible(r->getRidingGameObjById(userId));
      if (!avatar) avatar = visible(r->getTogeGameObjById(userId));
    }
    if (!avatar) avatar = passengerMount(userId);
    // Somebody without an avatar here shakes nobody; the user's own avatar only for the user.
    if (!avatar && isSignedIn(userId)) avatar = own();
    if (avatar) StartCoroutine(ShakeCamera(avatar, 0.4f, 14, 0.4f));
  });
}

void SocketBaseModel::OnReceivetb(const std::string&, const std::any& param) {
  guarded("tb", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t fromId = m.asInt("from_user_id");
    const std::string fromNickname = m.asText("from_nickname");
    const std::string nickname = m.asText("nickname");
    const int32_t userId = m.asInt("user_id");
    const int32_t point = m.asInt("point");
    engine::GameObject* thrower =
        AvatarLookup::isSignedIn(fromId) ? AvatarLookup::own() : AvatarLookup::walking(fromId);
    glm::vec3 at(0.0f);
    // The die lands one unit beside the thrower at height 0: a thrower at (5, 2, 3) gives (4, 0,
    // 3). Without an avatar it is thrown at the origin.
    if (thrower) {
      const glm::vec3 p = thrower->transform().position();
      at = glm::vec3(p.x - 1, 0, p.z);
    }
    if (const auto& dice = CommandEffects::slots().throwDice) dice(at, point);
    sendSysMessage(userName(fromId, fromNickname) + "向" + userName(userId, nickname) + "抛出了[" +
                   std::to_string(point) + "]点");
  });
}

void SocketBaseModel::OnReceivetc(const std::string&, const std::any& param) {
  guarded("tc", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const int32_t challenger = BodyReader(*body).asInt("user_id");
    Log4U::LogInfo("tc " + body->body().dump());
    const auto& open = CommandEffects::slots().openFinger;
    // An opener that is unset or returns false is raised as an error, so guarded sees the failure
    // instead of the challenge being dropped silently.
    if (!open || !open(challenger)) throw BodyError("no finger-guessing opener");
  });
}

void SocketBaseModel::OnReceivetd(const std::string&, const std::any& param) {
  guarded("td", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    // Both hands are checked before anything shows.
    const int32_t fromId = m.asInt("from_user_id");
    const std::string fromNickname = m.asText("from_nickname");
    const int32_t fromFinger = fingerCode(m, "from_finger");
    const std::string nickname = m.asText("nickname");
    const int32_t userId = m.asInt("user_id");
    const int32_t finger = fingerCode(m, "finger");

    // An avatar without a CaiquanBar gets no timer. Where there is one, the hand goes after three
    // seconds, or later if another round restarts its timer.
    const auto showHand = [this](int32_t player, int32_t hand) {
      engine::GameObject* avatar = fingerAvatar(player);
      if (!avatar) return;
      if (const auto& show = CommandEffects::slots().showFinger) show(*avatar, hand);
      if (auto* bar = avatar->GetComponent<CaiquanBar>()) StartCoroutine(FingerTimer(bar, 3));
    };
    showHand(fromId, fromFinger);
    // Both codes are within 1 to 3 here, so the indexes run from 0 to 2. With fromFinger 1 and
    // finger 3, fight gives 1 and the sender is reported as the winner.
    sendSysMessage(userName(fromId, fromNickname) + "的" + arrayA[fromFinger - 1] + resultWord(fight(fromFinger, finger)) +
                   userName(userId, nickname) + "的" + arrayA[finger - 1]);
    showHand(userId, finger);
  });
}

void SocketBaseModel::OnReceivetg(const std::string&, const std::any& param) {
  guarded("tg", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    // The value is not used; the field still goes through asInt like the others.
    m.asInt("user_id");
    const int32_t toUserId = m.asInt("to_user_id");
    const std::string spId = m.asText("sp_id");
    engine::GameObject* avatar = AvatarLookup::effectAvatar(toUserId);
    if (!avatar) return;
    auto* bar = avatar->GetComponent<FlowerBar>();
    // Here the bar is required before anything shows, because FlowerTimer needs it to take the
    // gift away again.
    if (!bar) return;
    if (const auto& show = CommandEffects::slots().showFlower) show(*avatar, spId);
    // Another gift on the same bar restarts the ten seconds: with gifts at 0 and 6, the first
    // timer wakes at 10 and does nothing, and the second removes the flower at 16.
    StartCoroutine(FlowerTimer(bar, 10));
  });
}

// Takes the same body as "tg"; guarded also runs under that name, not under "hf".
void SocketBaseModel::OnReceivehf(const std::string& type, const std::any& param) { OnReceivetg(type, param); }

// The drone appears at the sender's avatar with the flag false; OnReceivejt is the counterpart at
// the receiver with true. Without an avatar there is no place for it, so nothing is shown.
void SocketBaseModel::OnReceiveja(const std::string&, const std::any& param) {
  guarded("ja", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const int32_t from = BodyReader(*body).asInt("from");
    engine::GameObject* avatar = AvatarLookup::effectAvatar(from, true);
    const auto& drone = CommandEffects::slots().showDrone;
    if (avatar && drone) drone(avatar->transform().position(), false);
  });
}

void SocketBaseModel::OnReceivejt(const std::string&, const std::any& param) {
  guarded("jt", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const int32_t to = BodyReader(*body).asInt("to");
    engine::GameObject* avatar = AvatarLookup::effectAvatar(to, true);
    const auto& drone = CommandEffects::slots().showDrone;
    if (avatar && drone) drone(avatar->transform().position(), true);
  });
}

void SocketBaseModel::OnReceivecf(const std::string&, const std::any& param) {
  guarded("cf", [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    BodyReader m(*body);
    const int32_t senderId = m.asInt("sender_id");
    // Despite its key, the face is read as a number.
    const int32_t face = m.asInt("expName");
    const auto& show = CommandEffects::slots().saySomeFace;
    if (!show) return;
    // One speaker may have several avatars and each shows the face. The entries are dereferenced
    // untested, so speakerAvatars must not return null ones.
    for (engine::GameObject* avatar : AvatarLookup::speakerAvatars(senderId)) show(*avatar, face);
  });
}

}  // namespace lumivale
