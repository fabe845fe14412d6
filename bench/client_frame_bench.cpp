// The client's own cost of one idle frame (every service booted, no server reachable, nothing
// queued) next to one frame of an empty engine.

#include <benchmark/benchmark.h>

#include "bench/ratio_main.h"
#include "app/boot/client_boot.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "support/offline.h"

namespace {

using namespace lumivale;

void BM_IdleClientFrame(benchmark::State& state) {
  engine::LogCapture quiet;
  engine::Engine engine;
  // Nothing listens there: the client keeps trying, as when the server is down.
  ClientSettings settings = lumivale::testing::offlineSettings();
  ClientBoot::boot(engine, settings);
  engine.stepFrames(10);
  for (auto _ : state) {
    engine.step(1.0 / 60);
    quiet.clear();
  }
}
BENCHMARK(BM_IdleClientFrame);

void BM_EmptyEngineFrame(benchmark::State& state) {
  engine::Engine engine;
  for (auto _ : state) engine.step(1.0 / 60);
}
BENCHMARK(BM_EmptyEngineFrame);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv, {{"BM_IdleClientFrame", "BM_EmptyEngineFrame"}});
}
