// A crowded room: one frame of 500 walking avatars that each carry a gift bar with nothing to
// show, next to the same frame without bars, and next to one where every tenth avatar shows a
// flower (which the bar carries along).

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "bench/ratio_main.h"
#include "bench/stroll.h"
#include "core/services/client_settings.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "scene/decorations/flower_bar.h"
#include "support/client_statics.h"

namespace lumivale {
namespace {

constexpr int kAvatars = 500;
constexpr double kFrame = 1.0 / 60;

using bench::Stroll;

enum class Bars { None, Idle, SomeFlowers };

// Body shared by the three benchmarks; only the bars differ, so the ratios isolate their cost.
// Client statics are reset before and after, so that one crowd leaves none behind for the next.
void crowd(benchmark::State& state, Bars bars) {
  engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
  testing::resetClientStatics();
  engine::Engine engine;
  engine::Application::setStreamingAssetsPath(ClientSettings::defaultBundlesFolder());
  std::vector<engine::GameObject*> avatars;
  for (int i = 0; i < kAvatars; ++i) {
    engine::GameObject* a = engine::GameObject::Create("Player" + std::to_string(i));
    // A grid 25 avatars wide with 1.5 between neighbours; integer division picks the row. Avatar
    // 30 stands at x 7.5, z 1.5, and 500 avatars fill 20 rows.
    a->transform().setPosition({float(i % 25) * 1.5f, 0, float(i / 25) * 1.5f});
    a->AddComponent<Stroll>()->phase = float(i);
    if (bars != Bars::None) {
      auto* bar = a->AddComponent<FlowerBar>();
      // Indices 0, 10, 20 and so on get a flower: 50 of the 500. Index 0 is among them, which the
      // check after the timed loop relies on.
      if (bars == Bars::SomeFlowers && i % 10 == 0) bar->initFlowerGo("flower");
    }
    avatars.push_back(a);
  }
  // Two untimed frames first, so that work done only in a new crowd's opening frames stays out of
  // the measurement.
  engine.step(kFrame);
  engine.step(kFrame);
  for (auto _ : state) engine.step(kFrame);
  // The mode is tested first because without bars GetComponent has no FlowerBar to return. Only
  // the first avatar is looked at, as a sample for the rest.
  if (bars == Bars::SomeFlowers && !avatars.front()->GetComponent<FlowerBar>()->flowerGo) state.SkipWithError("no flower");
  testing::resetClientStatics();
}

void BM_CrowdFrameWithIdleGiftBars(benchmark::State& state) { crowd(state, Bars::Idle); }
void BM_CrowdFrameWithFiftyFlowers(benchmark::State& state) { crowd(state, Bars::SomeFlowers); }
void BM_CrowdFrameWithoutBars(benchmark::State& state) { crowd(state, Bars::None); }
BENCHMARK(BM_CrowdFrameWithIdleGiftBars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdFrameWithFiftyFlowers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdFrameWithoutBars)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumivale

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_CrowdFrameWithIdleGiftBars", "BM_CrowdFrameWithoutBars"},
                                         {"BM_CrowdFrameWithFiftyFlowers", "BM_CrowdFrameWithoutBars"}});
}
