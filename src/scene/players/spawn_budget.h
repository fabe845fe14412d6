#pragma once
// The time a frame gives to building other players' avatars. A scene reply of thousands of players
// is spawned over the frames that follow it, each frame building avatars until its share is spent,
// so that no frame is held long, as the receive step spreads a burst of commands. The spawner's
// drain starts builds only while there is room, and every build waits for a frame with room before
// it puts its avatar together.

#include <chrono>

#include "engine/task.h"

namespace lumivale {

class SpawnBudget {
 public:
  // The share of one frame; 0 builds everything at once.
  static inline std::chrono::microseconds perFrame{6000};

  // Whether this frame may still build: its clock starts at the first ask in a frame, so the
  // frame's own work before it is not counted.
  static bool hasRoom();
  // Waits, checking once a frame, for a frame with room.
  static engine::WaitAwaiter turn();
};

}  // namespace lumivale
