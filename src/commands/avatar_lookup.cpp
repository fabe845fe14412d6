/*
 * Turns a user id into the scene object that a command should act on. The small lookups each find
 * one kind of avatar, by tag for the own one and through the registry for the others, and pass
 * over objects being destroyed. speakerAvatars and effectAvatar combine them in a fixed order of
 * preference. Results are plain pointers without ownership, null when nothing fits, so callers
 * check them and look them up afresh for each command.
 */
#include "commands/avatar_lookup.h"

#include "core/state/user.h"
#include "scene/players/singleton_common.h"

namespace lumivale::AvatarLookup {
namespace {

SingletonCommon* registry() { return SingletonCommon::GetInstance(); }

}  // namespace

// False for every id while nobody is signed in.
bool isSignedIn(int32_t userId) { return User::instance && User::instance->user_id == userId; }

engine::GameObject* own() {
  engine::GameObject* avatar = engine::GameObject::FindWithTag("Player");
  return avatar && !avatar->pendingDestroy() ? avatar : nullptr;
}

engine::GameObject* alive(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* go = object.get();
  return go && !go->pendingDestroy() ? go : nullptr;
}

engine::GameObject* visible(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* go = alive(object);
  return go && go->activeInHierarchy() ? go : nullptr;
}

engine::GameObject* walking(int32_t userId) {
  auto* r = registry();
  return r ? alive(r->getGameObjById(userId)) : nullptr;
}

engine::GameObject* singleMount(int32_t userId) {
  auto* r = registry();
  return r ? alive(r->getRidingGameObjById(userId)) : nullptr;
}

engine::GameObject* drivenMount(int32_t userId) {
  auto* r = registry();
  return r ? alive(r->getTogeGameObjById(userId)) : nullptr;
}

engine::GameObject* passengerMount(int32_t userId) {
  auto* r = registry();
  if (!r) return nullptr;
  // A driver id of 0 means that the user is nobody's passenger.
  const int driver = r->getSendIDByToID(userId);
  return driver ? alive(r->getTogeGameObjById(driver)) : nullptr;
}

std::vector<engine::GameObject*> speakerAvatars(int32_t userId) {
  if (isSignedIn(userId)) {
    if (engine::GameObject* avatar = own()) return {avatar};
    return {};
  }
  engine::GameObject* avatar = walking(userId);
  if (!avatar) return {};
  if (avatar->activeInHierarchy()) return {avatar};
  std::vector<engine::GameObject*> out;
  // Driving wins over being carried, so at most one two-person mount is listed, and at most two
  // objects in all.
  if (engine::GameObject* pair = drivenMount(userId))
    out.push_back(pair);
  else if (engine::GameObject* carried = passengerMount(userId))
    out.push_back(carried);
  if (engine::GameObject* single = singleMount(userId)) out.push_back(single);
  return out;
}

engine::GameObject* effectAvatar(int32_t userId, bool mustBeVisible) {
  engine::GameObject* avatar = isSignedIn(userId) ? own() : walking(userId);
  if (avatar && avatar->activeInHierarchy()) return avatar;
  // Applies to the mounts only; a hidden walking avatar has already been passed over above.
  const auto pass = [&](engine::GameObject* go) { return go && (!mustBeVisible || go->activeInHierarchy()); };
  if (engine::GameObject* single = singleMount(userId); pass(single)) return single;
  if (engine::GameObject* pair = drivenMount(userId); pass(pair)) return pair;
  return nullptr;
}

}  // namespace lumivale::AvatarLookup
