// The mannequin editor's costs: the export picture (the export camera's 512 x 512 render, the copy,
// the 4-bit dither and the PNG) next to the render alone, and a frame of the first room with the
// editor open over it (the dressed figure and 100 own clothes) next to the room's frame without it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/boot/client_boot.h"
#include "bench/ratio_main.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "engine/camera.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render_target.h"
#include "platform/image_filters.h"
#include "platform/json_body.h"
#include "scene/walking/tap_openers.h"
#include "support/offline.h"
#include "support/web_test_server.h"
#include "trade/mannequins/model_item_lists.h"
#include "trade/mannequins/model_opener.h"
#include "trade/mannequins/model_setting.h"

namespace {

using namespace lumivale;

// Entries differ only in id, sp_id and the name built from the id; the other values are constants,
// so all rows carry equal data.
Json cloth(int32_t id, const std::string& sp) {
  return Json{{"id", id},        {"sp_id", sp},       {"amount", 1},        {"name", "衣服" + std::to_string(id)},
              {"dress_sex", 1},  {"category_id", 102}, {"duration", 950},   {"max_duration", 1000},
              {"price_gold", 30}, {"price_money", 25}, {"maker_name", "小美"}};
}

// Members are built in the order declared and destroyed in reverse, so the web server goes before
// the engine. The flag editorOpen is what the benchmarks test before measuring.
struct Room {
  engine::Engine engine;
  testing::WebTestServer web;
  bool editorOpen = false;

  // The settings are pointed at the test server before boot reads them, and the answers are stored
  // before openEditor can cause a request for them.
  Room() {
    engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
    ClientSettings settings = web.pointSettings(testing::offlineSettings());
    settings.logLevel = "error";
    settings.applyLogLevel();
    ClientBoot::boot(engine, settings);
    engine.stepFrames(3);
    engine.loadSceneNow("shinei");
    engine.stepFrames(3);
    BaseData::uuid = "bench";
    User::instance = std::make_shared<User>();
    User::instance->user_id = 7;
    Json own = Json::array();
    // Ids run from 1000 to 1099: 1000 is a "gbottom", 1001 a "gtop", fifty of each. They stay
    // clear of ids 1 and 2, worn by the mannequin below. openEditor waits for exactly this count
    // of 100.
    for (int32_t i = 0; i < 100; ++i) own.push_back(cloth(1000 + i, i % 2 ? "gtop" : "gbottom"));
    web.answer("/invoke/item/find_diy_items", Json{{"item_list", own}}.dump());
    // The owner_id of 7 equals the user_id set above, so the mannequin belongs to the current
    // user.
    web.answer("/invoke/model/model_item_list",
               Json{{"name", "模特"}, {"owner_id", 7}, {"pose", 2}, {"items", Json::array({cloth(1, "ghair"), cloth(2, "gtop")})}}.dump());
  }
  // Does nothing when the editor is already open. Without a mannequin or a registered opener it
  // returns with editorOpen still false, so callers check the flag rather than a result.
  void openEditor() {
    if (editorOpen) return;
    engine::GameObject* mannequin = engine::GameObject::Find("Mannequin");
    if (!mannequin || !TapOpeners::slots().openModel) return;
    TapOpeners::slots().openModel(*mannequin);
    // Gives the answers and the build up to 2000 frames, about 33 s of engine time, and stops as
    // soon as the figure is built once and all 100 clothes are listed.
    for (int i = 0; i < 2000; ++i) {
      engine.step(1.0 / 60);
      const auto* own = InventorySystem::CanSellItemGrid::Instance.get();
      if (ModelSetting::Instance && ModelSetting::Instance->builds() == 1 && own && own->_itemList.size() == 100) break;
    }
    editorOpen = ModelSetting::Instance && ModelSetting::Instance->builds() == 1;
  }
  // The 60 frames, one second of engine time, let the closing play out before anything is
  // measured. Clearing the flag lets a later openEditor tap the mannequin again.
  void closeEditor() {
    if (ModelSetting* editor = ModelSetting::Instance.get()) editor->closeModel();
    engine.stepFrames(60);
    editorOpen = false;
  }
  // Null until an opener exists; the pointer is borrowed and must not be deleted.
  engine::Camera* exportCamera() {
    ModelOpener* opener = ModelOpener::Instance.get();
    return opener ? opener->modelCamera.get() : nullptr;
  }
};

// Built on the first call, outside any timed loop, and shared by the four benchmarks, so each one
// starts from the editor state the last one left and must open or close it itself.
Room& room() {
  static Room r;
  return r;
}

void BM_ExportPicture(benchmark::State& state) {
  Room& r = room();
  r.openEditor();
  engine::Camera* camera = r.exportCamera();
  if (!r.editorOpen || !camera) return state.SkipWithError("no editor or export camera");
  size_t bytes = 0;
  for (auto _ : state) {
    // The render target is copied first, so the dither works on the copy and the camera's own
    // target is left as rendered.
    auto copy = engine::TextureToTexture2D(camera->Render());
    platform::Image image = engine::ToImage(*copy, false);
    platform::ditherFloydSteinberg4(image);
    // The dithered pixels must go back into the copy before encoding, or the PNG would hold the
    // undithered picture. The flag matches the one given to ToImage.
    engine::FromImage(image, *copy, false);
    auto png = engine::EncodeToPNG(*copy);
    if (!png) return state.SkipWithError(png.error().c_str());
    bytes = png->size();
  }
  // Size of the last picture only: 51200 bytes would read as 50.
  state.counters["png_kb"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_ExportPicture)->Unit(benchmark::kMillisecond);

void BM_ExportRenderOnly(benchmark::State& state) {
  Room& r = room();
  r.openEditor();
  engine::Camera* camera = r.exportCamera();
  if (!r.editorOpen || !camera) return state.SkipWithError("no editor or export camera");
  // DoNotOptimize keeps the otherwise unused result alive. The camera is the one the export uses,
  // so the ratio isolates the copy, dither and encoding.
  for (auto _ : state) benchmark::DoNotOptimize(camera->Render().get());
}
BENCHMARK(BM_ExportRenderOnly)->Unit(benchmark::kMillisecond);

void BM_EditorFrame(benchmark::State& state) {
  Room& r = room();
  r.openEditor();
  if (!r.editorOpen) return state.SkipWithError("the editor did not open");
  for (auto _ : state) r.engine.step(1.0 / 60);
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMicrosecond);

void BM_RoomFrame(benchmark::State& state) {
  Room& r = room();
  // Needed because the earlier benchmarks leave the editor open in the shared room.
  r.closeEditor();
  for (auto _ : state) r.engine.step(1.0 / 60);
}
BENCHMARK(BM_RoomFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Names must match the registered ones exactly. A pair is printed only when both of its
  // benchmarks ran without error, so a filter that drops one also drops the ratio.
  return lumivale::bench::runWithRatios(argc, argv, {{"BM_ExportPicture", "BM_ExportRenderOnly"}, {"BM_EditorFrame", "BM_RoomFrame"}});
}
