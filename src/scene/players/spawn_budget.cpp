/*
 * Meters avatar building with one clock shared by all callers, restarted when the engine's frame
 * number changes.
 */
#include "scene/players/spawn_budget.h"

#include "engine/engine.h"

namespace lumivale {
namespace {

struct FrameShare {
  long long frame = -1;
  std::chrono::steady_clock::time_point start;
  bool spent = false;
};

FrameShare& share() {
  static FrameShare s;
  return s;
}

}  // namespace

bool SpawnBudget::hasRoom() {
  if (perFrame.count() <= 0) return true;
  engine::Engine* e = engine::Engine::current();
  const long long frame = e ? e->frameCount() : 0;
  FrameShare& s = share();
  const auto now = std::chrono::steady_clock::now();
  // The first ask of a new frame succeeds however small the share, so waiting builds still
  // advance.
  if (frame != s.frame) {
    s = {frame, now, false};
    return true;
  }
  if (s.spent) return false;
  // With a share of 6000 microseconds, an ask at 5999 passes and one at 6000 closes the frame.
  s.spent = now - s.start >= perFrame;
  return !s.spent;
}

engine::WaitAwaiter SpawnBudget::turn() { return engine::until([] { return hasRoom(); }); }

}  // namespace lumivale
