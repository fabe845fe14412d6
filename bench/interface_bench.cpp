// The first room as a phone shows it with 500 dressed players in view, each with its name plate:
// the whole screen (the room's cameras, then the plates and the bottom bar over them), the
// interface alone (what the plates and the bar add), and the room's scene alone, in one run.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/boot/client_boot.h"
#include "bench/ratio_main.h"
#include "engine/camera.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/rasteriser.h"
#include "engine/screen_capture.h"
#include "scene/avatars/character_generator.h"
#include "scene/avatars/player_property.h"
#include "scene/decorations/title_bar.h"
#include "support/client_statics.h"
#include "ui/glyph_cache.h"
#include "ui/interface_renderer.h"

namespace lumivale {
namespace {

constexpr int kPlayers = 500;

struct Room {
  Room() {
    testing::resetClientStatics();
    engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
    ClientSettings settings;
    settings.socketPort = 1;  // no server: the room is drawn, not played
    settings.dataFolder = (std::filesystem::temp_directory_path() / "lumivale-interface-bench").string();
    ClientBoot::applySettings(settings);
    ClientBoot::registerSceneComponents();
    ClientBoot::fillSlots();
    ok = engine.loadSceneNow("shinei");
    engine.runUntil([] { return CharacterGenerator::ReadyToUse(); }, 5);
    generator = CharacterGenerator::CreateWithCharacterBySex("girl");
    for (const char* c : {"hair", "top", "bottom", "shoes"}) generator->addConfig("girl", c);
    engine.runUntil([&] { return generator->ConfigReady(); }, 5);
    engine::GameObject* model = generator->Generate();
    ok = ok && model;
    // A crowd on the floor in front of the main camera, rows further back.
    for (int i = 0; ok && i < kPlayers; ++i) {
      engine::GameObject* a = engine::GameObject::Instantiate(*model);
      a->transform().setPosition({-9.5f + float(i % 20), 0, -4.0f + float(i / 20) * 0.8f});
      auto* pp = a->GetComponent<PlayerProperty>();
      if (!pp) pp = a->AddComponent<PlayerProperty>();
      pp->user_id = 2000000 + i;
      pp->nickname = "玩家" + std::to_string(i);
      pp->sex = i % 2;
      pp->vip_type = i % 4;
      pp->special_type = i % 5 == 0 ? 1 + i % 16 : 0;
      pp->honor = i % 3 == 0 ? 1 + i % 16 : 0;
      pp->sign = i % 5 == 0 ? "签名" : "";
      pp->gang_name = i % 7 == 0 ? "家族" : "";
      if (!a->GetComponent<TitleBar>()) a->AddComponent<TitleBar>();
    }
    engine::GameObject::Destroy(model);
    engine.stepFrames(5);
    ok = ok && engine::Camera::main() && ui::GlyphCache::Shared().ready();
  }
  ~Room() {
    generator.reset();
    testing::resetClientStatics();
  }
  engine::Engine engine;
  std::unique_ptr<CharacterGenerator> generator;
  std::shared_ptr<engine::RenderTexture> picture;
  bool ok = false;
};

Room& room() {
  static Room r;
  return r;
}

void picture(benchmark::State& state, engine::ScreenCapture::Content content) {
  Room& r = room();
  if (!r.ok) {
    state.SkipWithError("the room or its crowd did not build");
    return;
  }
  ui::InterfaceRenderer::resetStats();
  for (auto _ : state) {
    if (auto failure = engine::ScreenCapture::Render(content, r.picture)) state.SkipWithError(failure->c_str());
    benchmark::DoNotOptimize(r.picture->colors().data());
  }
  const auto& s = ui::InterfaceRenderer::stats();
  state.counters["glyphs"] = benchmark::Counter(static_cast<double>(s.glyphs), benchmark::Counter::kAvgIterations);
}

void BM_RoomScreenWith500Plates(benchmark::State& state) { picture(state, engine::ScreenCapture::Content::Screen); }
void BM_RoomSceneAlone(benchmark::State& state) { picture(state, engine::ScreenCapture::Content::Scene); }

// The interface passes alone over a picture of the room: what the plates and the bar cost.
void BM_RoomInterfaceOf500Plates(benchmark::State& state) {
  Room& r = room();
  if (!r.ok) {
    state.SkipWithError("the room or its crowd did not build");
    return;
  }
  engine::ScreenCapture::Render(engine::ScreenCapture::Content::Screen, r.picture);
  std::vector<engine::Camera*> cameras;
  for (engine::Camera* c : engine::Camera::allCameras())
    if (!c->targetTexture) cameras.push_back(c);
  ui::InterfaceRenderer::resetStats();
  engine::RenderView view;
  for (auto _ : state) {
    // Each screen camera's interface pass, then the overlay, as the screen picture runs them.
    for (engine::Camera* c : cameras) {
      const float aspect = static_cast<float>(r.picture->width()) / static_cast<float>(r.picture->height());
      view = engine::Rasteriser::ViewOf(*c, aspect);
      ui::InterfaceRenderer::DrawSeenBy(view, *r.picture);
    }
    engine::Rasteriser::RenderOverlay(*r.picture);
    benchmark::DoNotOptimize(r.picture->colors().data());
  }
  const auto& s = ui::InterfaceRenderer::stats();
  state.counters["glyphs"] = benchmark::Counter(static_cast<double>(s.glyphs), benchmark::Counter::kAvgIterations);
  state.counters["ipixels"] = benchmark::Counter(static_cast<double>(s.pixels), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_RoomScreenWith500Plates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomInterfaceOf500Plates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomSceneAlone)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumivale

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_RoomScreenWith500Plates", "BM_RoomSceneAlone"},
                                         {"BM_RoomInterfaceOf500Plates", "BM_RoomSceneAlone"}});
}
