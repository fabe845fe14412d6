#pragma once
// Which avatar a command's effect goes to. Another player has up to three in the registry: the
// walking avatar (hidden while the player rides), the single-rider mount avatar and the two-person
// mount avatar registered under its driver. The signed-in user's own avatar is the active object
// tagged "Player" and is never registered by id.

#include <cstdint>
#include <vector>

#include "engine/game_object.h"

namespace lumivale::AvatarLookup {

bool isSignedIn(int32_t userId);
// The own avatar, or nothing.
engine::GameObject* own();
// The object when it lives (and is not being destroyed), or nothing.
engine::GameObject* alive(const engine::Ref<engine::GameObject>& object);
// The same, and it must be active.
engine::GameObject* visible(const engine::Ref<engine::GameObject>& object);

engine::GameObject* walking(int32_t userId);
engine::GameObject* singleMount(int32_t userId);
// The two-person mount the user drives.
engine::GameObject* drivenMount(int32_t userId);
// The two-person mount carrying the user as passenger.
engine::GameObject* passengerMount(int32_t userId);

// Where a player's chat and face bubbles show: the own avatar for the signed-in user; the active
// walking avatar; for a rider (walking avatar hidden) the two-person mount it drives or, if none,
// the one it sits in, and then its single-rider mount. Empty when the player has no walking avatar.
std::vector<engine::GameObject*> speakerAvatars(int32_t userId);

// Where an effect over a player shows (experience, level, gifts): the own avatar or the active
// walking avatar, else the single-rider mount, else the two-person mount it drives; or nothing.
// `mustBeVisible` (parcel drones) also asks the mounts to be active.
engine::GameObject* effectAvatar(int32_t userId, bool mustBeVisible = false);

}  // namespace lumivale::AvatarLookup
