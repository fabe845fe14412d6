// A room coming up: the frames in which the builder takes the pieces of rooms of 50, 200 and 1000
// pieces (one a frame, a packaged model copied each) and the frames while 1000 expiry stamps wait
// for objects that are not there yet, each beside the same scene's empty frame; and decoding a
// layout of 1000 pieces (Base64, DES, JSON, records) beside parsing its plain JSON text alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_main.h"
#include "core/records/obj_property.h"
#include "core/services/client_settings.h"
#include "core/state/base_data.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "inventory/rooms/resource_manager.h"
#include "inventory/rooms/room_layout.h"
#include "inventory/rooms/room_loading.h"
#include "platform/json_body.h"
#include "scene/players/singleton_common.h"
#include "support/client_statics.h"

namespace lumivale {
namespace {

constexpr int kDesigns[] = {5001, 5002, 5005, 5006, 5007, 5008, 5009, 5010, 5011};

// The pieces of a room of `n`, spread over its floor.
std::vector<roomObjInfo> room(int n) {
  std::vector<roomObjInfo> pieces;
  for (int i = 0; i < n; ++i) {
    ObjProperty p;
    p.fma_id = kDesigns[i % std::size(kDesigns)];
    p.item_id = 100000 + i;
    p.objname = "家具" + std::to_string(i);
    p.description = "一件家具";
    p.maker_name = "官方";
    p.gold = i % 50;
    p.money = i % 100;
    pieces.push_back(roomObjInfo::of(p, {static_cast<float>(i % 30) * 0.5f - 7.5f, 0, static_cast<float>(i / 30) * 0.5f - 7.5f},
                                     {0, static_cast<float>(i % 8) * 45, 0}, {0, 0, 0}));
  }
  return pieces;
}

// A room scene with its builder, the registry and the persistent state the loading runs on.
struct Stage {
  Stage() {
    testing::resetClientStatics();
    engine::Application::setDataPath(ClientSettings::defaultAssetsFolder());
    engine::Application::setStreamingAssetsPath(ClientSettings::defaultBundlesFolder());
    BaseData::loadName = "house";
    auto* root = engine::GameObject::Create("Root");
    SingletonCommon::SetInstance(root->AddComponent<SingletonCommon>());
    engine::GameObject::Create("BaseData")->AddComponent<BaseData>();
    builder = engine::GameObject::Create("RoomBuilder")->AddComponent<ResourceManager>();
    engine.stepFrames(2);
  }
  ~Stage() { testing::resetClientStatics(); }
  void clearRoom() {
    SingletonCommon* r = SingletonCommon::GetInstance();
    for (auto& [id, object] : r->roomGameObjDic)
      if (engine::GameObject* o = object.get()) engine::GameObject::Destroy(o);
    r->clearRoomObj();
    engine.step(1.0 / 60);
  }
  engine::Engine engine;
  ResourceManager* builder = nullptr;
};

Stage& stage() {
  static Stage s;
  return s;
}

void BM_EmptyRoomFrame(benchmark::State& state) {
  Stage& s = stage();
  for (auto _ : state) s.engine.step(1.0 / 60);
}
BENCHMARK(BM_EmptyRoomFrame)->Unit(benchmark::kMicrosecond);

// One frame while a room of n pieces is built; the room starts again when it is all there.
void BM_BuildRoomFrame(benchmark::State& state) {
  Stage& s = stage();
  const int n = static_cast<int>(state.range(0));
  RoomLayout::Records records;
  RoomLayout::read(RoomLayout::encode(1, room(n)), records);
  for (auto _ : state) {
    if (BaseData::obs.empty()) {
      state.PauseTiming();
      s.clearRoom();
      BaseData::obs.assign(records.begin(), records.end());
      state.ResumeTiming();
    }
    s.engine.step(1.0 / 60);
  }
  BaseData::obs.clear();
  s.clearRoom();
}
BENCHMARK(BM_BuildRoomFrame)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithPendingStamps(benchmark::State& state) {
  Stage& s = stage();
  s.clearRoom();
  RoomLoading::resetStatics();
  for (int i = 0; i < 1000; ++i) RoomLoading::updateRoomObjTime(900000 + i, 29000000);
  for (auto _ : state) s.engine.step(1.0 / 60);
  state.counters["pending"] = static_cast<double>(RoomLoading::pendingStamps());
  RoomLoading::resetStatics();
}
BENCHMARK(BM_FrameWithPendingStamps)->Unit(benchmark::kMicrosecond);

const std::vector<roomObjInfo>& thousand() {
  static const std::vector<roomObjInfo> pieces = room(1000);
  return pieces;
}

void BM_DecodeLayout1000(benchmark::State& state) {
  const std::string body = RoomLayout::encode(1, thousand());
  for (auto _ : state) {
    RoomLayout::Records records;
    const auto result = RoomLayout::read(body, records);
    benchmark::DoNotOptimize(result.appended);
  }
}
BENCHMARK(BM_DecodeLayout1000)->Unit(benchmark::kMicrosecond);

void BM_ParseLayoutJson1000(benchmark::State& state) {
  const std::string text = RoomLayout::write(1, thousand());
  for (auto _ : state) {
    auto document = platform::parseBodyDocument(text);
    benchmark::DoNotOptimize(document.ok());
  }
}
BENCHMARK(BM_ParseLayoutJson1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumivale

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_BuildRoomFrame/50", "BM_EmptyRoomFrame"},
                                         {"BM_BuildRoomFrame/200", "BM_EmptyRoomFrame"},
                                         {"BM_BuildRoomFrame/1000", "BM_EmptyRoomFrame"},
                                         {"BM_FrameWithPendingStamps", "BM_EmptyRoomFrame"},
                                         {"BM_DecodeLayout1000", "BM_ParseLayoutJson1000"}});
}
