#include "engine/run_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/application.h"

namespace lumivale::engine {

long long RunLoop::run(Engine& engine, const RunLimits& limits) {
  using clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps_));
  // A frame that took very long (a blocking request, a debugger) must not make game time jump.
  constexpr double kMaxDelta = 0.25;
  const auto start = clock::now();
  auto last = start;
  auto next = start + period;
  long long frames = 0;
  while (!Application::quitRequested()) {
    if (limits.frames && frames >= *limits.frames) break;
    if (limits.seconds && std::chrono::duration<double>(clock::now() - start).count() >= *limits.seconds) break;
    std::this_thread::sleep_until(next);
    const auto now = clock::now();
    const double dt = std::min(kMaxDelta, std::chrono::duration<double>(now - last).count());
    last = now;
    next += period;
    if (next < now) next = now + period;  // fell behind: do not try to catch up with a burst
    engine.step(dt);
    ++frames;
  }
  engine.quit();
  return frames;
}

}  // namespace lumivale::engine
