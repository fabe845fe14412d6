#pragma once
// Frames of a rig that holds an engine (`engine`) and is made from a count of rows: the benchmark
// steps it at 60 fps, the rows made before the timing starts.

#include <benchmark/benchmark.h>

#include "engine/engine.h"

namespace lumivale::bench {

template <class Rig>
void FramesOf(benchmark::State& state, int rows) {
  Rig rig(rows);
  for (auto _ : state) rig.engine.step(1.0 / 60);
}

}  // namespace lumivale::bench
