// The picture `--capture` writes: the first room seen from its main camera at the phone's screen
// size (1080 x 1920, without the interface), encoded as PNG by the client, next to the same
// picture encoded by stb's writer at its default level (what captures used before), to copying the
// pixels once (the floor any encoder pays) and to rendering the picture itself.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include <stb/stb_image_write.h>

#include "bench/ratio_main.h"
#include "app/boot/client_boot.h"
#include "engine/camera.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/render_target.h"
#include "engine/screen.h"
#include "support/offline.h"

namespace {

using namespace lumivale;

// The engine is declared first, so it exists before the constructor body boots the client on it,
// and it is destroyed after the picture and the pixel copy.
struct Room {
  engine::Engine engine;
  std::shared_ptr<engine::Texture2D> picture;
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;

  Room() {
    engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
    ClientSettings settings = lumivale::testing::offlineSettings();  // no server: the room alone
    settings.logLevel = "error";
    settings.applyLogLevel();
    ClientBoot::boot(engine, settings);
    engine.stepFrames(3);
    engine.loadSceneNow("shinei");
    engine.stepFrames(3);
    // Without a main camera the picture stays null, the size stays 0 and the pixel copy stays
    // empty. The two encoding benchmarks test for that before they start.
    if (engine::Camera* camera = engine::Camera::main()) picture = engine::TextureToTexture2D(camera->Render());
    if (!picture) return;
    width = picture->width();
    height = picture->height();
    const auto& pixels = picture->GetPixels32();
    // The copy relies on a pixel being four bytes: 1080 x 1920 pixels make 8,294,400 bytes.
    // Keeping it here leaves this conversion out of the stb and copy timings.
    rgba.resize(pixels.size() * 4);
    std::memcpy(rgba.data(), pixels.data(), rgba.size());
  }
};

// Built on the first call and shared afterwards, so the boot and scene load run once, before the
// timed loop of whichever benchmark asks first.
Room& room() {
  static Room r;
  return r;
}

void BM_EncodeCapture(benchmark::State& state) {
  Room& r = room();
  if (!r.picture) return state.SkipWithError("no main camera in the room");
  size_t bytes = 0;
  for (auto _ : state) {
    auto png = engine::EncodeToPNG(*r.picture);
    if (!png) return state.SkipWithError(png.error().c_str());
    // Each pass encodes the same picture, so the last size stands for all of them in the counter.
    bytes = png->size();
    benchmark::DoNotOptimize(png->data());
  }
  state.counters["png_kb"] = static_cast<double>(bytes) / 1024;
  state.SetLabel(std::to_string(r.width) + "x" + std::to_string(r.height));
}
BENCHMARK(BM_EncodeCapture)->Unit(benchmark::kMillisecond);

void BM_StbDefaultPng(benchmark::State& state) {
  Room& r = room();
  if (!r.picture) return state.SkipWithError("no main camera in the room");
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> out;
    // The lambda captures nothing because stb takes a plain function pointer; the output vector
    // reaches it through the context argument. Appending keeps the result right however many
    // pieces arrive. The last argument is the row stride in bytes, 1080 * 4 = 4320 for a picture
    // 1080 wide.
    stbi_write_png_to_func([](void* ctx, void* data, int size) {
      auto* o = static_cast<std::vector<uint8_t>*>(ctx);
      o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }, &out, r.width, r.height, 4, r.rgba.data(), r.width * 4);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["png_kb"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_StbDefaultPng)->Unit(benchmark::kMillisecond);

void BM_CopyPixels(benchmark::State& state) {
  Room& r = room();
  // Allocated before the loop, so only the copy itself is timed.
  std::vector<uint8_t> out(r.rgba.size());
  for (auto _ : state) {
    std::memcpy(out.data(), r.rgba.data(), r.rgba.size());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_CopyPixels)->Unit(benchmark::kMillisecond);

void BM_RenderCapture(benchmark::State& state) {
  // Called for its effect: it boots the client and loads the scene, so a main camera can be found
  // even when this benchmark runs alone.
  room();
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return state.SkipWithError("no main camera in the room");
  for (auto _ : state) benchmark::DoNotOptimize(camera->Render());
}
BENCHMARK(BM_RenderCapture)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_EncodeCapture", "BM_StbDefaultPng"},
                                         {"BM_EncodeCapture", "BM_CopyPixels"},
                                         {"BM_EncodeCapture", "BM_RenderCapture"}});
}
