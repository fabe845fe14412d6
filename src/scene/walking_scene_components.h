#pragma once
// The scene components of walking (the controllers, seats, cameras, joystick, room records) by the
// names scene files give them, and the slots of the client state that the own avatar's controller
// serves (stopping and resuming it around scene loads, walking it to another player).

namespace lumivale {

void RegisterWalkingSceneComponents();

}  // namespace lumivale
