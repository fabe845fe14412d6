#pragma once
// The clock of the current engine. Game time follows the frames' delta times scaled by
// `timeScale`; real time follows the unscaled deltas. On the simulated clock of the tests both
// advance only when a frame is stepped, so timing is exact and repeatable.

namespace lumivale::engine {

class Time {
 public:
  static long long frameCount();
  static double deltaTime();
  static double smoothDeltaTime();
  static double time();
  static double unscaledDeltaTime();
  static double realtimeSinceStartup();
  static double timeScale();
  static void setTimeScale(double scale);
};

}  // namespace lumivale::engine
