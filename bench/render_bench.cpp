// The preview avatar of the dressing view rendered into a 512 x 512 target, beside clearing the
// same target (the floor every render pays), in one run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "core/services/client_settings.h"
#include "bench/ratio_main.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/rasteriser.h"
#include "engine/render_target.h"
#include "scene/avatars/character_generator.h"
#include "support/client_statics.h"

namespace lumivale {
namespace {

// A dressed avatar at the origin and a camera framing it, as the dressing view's picture camera.
struct Stage {
  // The order matters: statics are reset before the bundle path is set, the generator is made once
  // the class reports ready, and Generate follows the wait for the four added parts.
  Stage() {
    testing::resetClientStatics();
    engine::Application::setStreamingAssetsPath(ClientSettings::defaultBundlesFolder());
    engine.runUntil([] { return CharacterGenerator::ReadyToUse(); }, 5);
    generator = CharacterGenerator::CreateWithCharacterBySex("girl");
    for (const char* c : {"hair", "top", "bottom", "shoes"}) generator->addConfig("girl", c);
    engine.runUntil([&] { return generator->ConfigReady(); }, 5);
    avatar = generator->Generate();
    auto* go = engine::GameObject::Create("Pic Camera");
    go->transform().setPosition({0, 1, -3.2f});
    camera = go->AddComponent<engine::Camera>();
    // At 3.2 from the origin, 40 degrees show about 2.33 units (2 * 3.2 * tan 20), so with the
    // camera at height 1 the view there spans roughly -0.16 to 2.16. The target is square, so the
    // width is the same.
    camera->fieldOfView = 40;
    camera->targetTexture = engine::RenderTexture::Create(512, 512, 24);
  }
  // The generator is released before the statics are reset, and the engine, being a member, is
  // still alive for both.
  ~Stage() {
    generator.reset();
    testing::resetClientStatics();
  }
  engine::Engine engine;
  std::unique_ptr<CharacterGenerator> generator;
  engine::GameObject* avatar = nullptr;
  engine::Camera* camera = nullptr;
};

// Loading happens once, on the first call and before any timed loop; both benchmarks then draw
// into the same target.
Stage& stage() {
  static Stage s;
  return s;
}

void BM_RenderPreviewAvatar512(benchmark::State& state) {
  Stage& s = stage();
  if (!s.avatar) {
    state.SkipWithError("no avatar");
    return;
  }
  long long drawn = 0;
  for (auto _ : state) {
    engine::Rasteriser::Render(*s.camera, *s.camera->targetTexture);
    // Read after each render; the counter reports the last value, and a zero there would mean the
    // avatar was not in the picture.
    drawn = s.camera->targetTexture->drawnPixels;
    benchmark::DoNotOptimize(drawn);
  }
  state.counters["pixels"] = static_cast<double>(drawn);
}
BENCHMARK(BM_RenderPreviewAvatar512)->Unit(benchmark::kMicrosecond);

// Needs no avatar check, as it touches only the target. Passing the colour data to DoNotOptimize
// keeps the clearing from being dropped.
void BM_ClearTarget512(benchmark::State& state) {
  Stage& s = stage();
  for (auto _ : state) {
    s.camera->targetTexture->Clear({});
    benchmark::DoNotOptimize(s.camera->targetTexture->colors().data());
  }
}
BENCHMARK(BM_ClearTarget512)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumivale

int main(int argc, char** argv) {
  // The ratio tells how many times the cost of a bare clear the avatar's render takes.
  return lumivale::bench::runWithRatios(argc, argv, {{"BM_RenderPreviewAvatar512", "BM_ClearTarget512"}});
}
