#pragma once
// Steps an engine in real time at a target rate until the application is asked to quit or a
// limit is reached, then runs the engine's quit hooks.

#include <optional>

#include "engine/engine.h"

namespace lumivale::engine {

struct RunLimits {
  std::optional<double> seconds;    // stop after this much real time
  std::optional<long long> frames;  // stop after this many frames
};

class RunLoop {
 public:
  explicit RunLoop(double framesPerSecond = 60.0) : fps_(framesPerSecond) {}
  // Answers the number of frames run.
  long long run(Engine& engine, const RunLimits& limits);

 private:
  double fps_;
};

}  // namespace lumivale::engine
