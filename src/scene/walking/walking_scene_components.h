#pragma once
// The scene components of walking (the controllers, seats, cameras, joystick, room records) by the
// names scene files give them, and the slots of the client state that the own avatar's controller
// serves (stopping and resuming it around scene loads, walking it to another player).

#include <functional>

#include "engine/game_object.h"

namespace lumivale {

void RegisterWalkingSceneComponents();

// Walking to another player shows that player's hidden avatar again when no mount carries it: its
// name plate, its shadow and, by its status, the microphone (6) or game (2) icon come back through
// this slot, which the plates and status icons fill; empty, only the avatar is shown.
struct ShownAgainSlot {
  static std::function<void(engine::GameObject& avatar)>& decorations();
};

}  // namespace lumivale
