// The farm reply of 12, 120 and 1,200 tiles read and drawn as the farm view does (the reply text
// parsed, every tile's record read and handed to its tile, which draws its ground, crop, weeds and
// animations), next to parsing the same reply text alone. The tiles are copies of the packaged
// first room's tile; the cost per tile stays the same as the farm grows.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/boot/client_boot.h"
#include "bench/ratio_main.h"
#include "core/services/client_settings.h"
#include "core/state/user.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "farm/land/farm_manager.h"
#include "platform/json_body.h"
#include "support/offline.h"

namespace {

using namespace lumivale;

std::string farmReply(int tiles) {
  static const char* kSeeds[] = {"baicai", "luobo", "xigua", "caomei", "nangua"};
  Json lands = Json::array();
  for (int i = 1; i <= tiles; ++i)
    lands.push_back(Json{{"land_id", i},           {"farm_id", 77},
                         {"fruit_sp_id", "gs1"},    {"fruit_name", "白菜"},
                         {"ill_status", i % 3},     {"grow_rate", (i * 7) % 100},
                         {"total_fruit", 8},        {"remain_fruit", 8},
                         {"status", i % 4},         {"maturity_time", "2026-12-27 12:00:00"},
                         {"remain_hour", 3.5},      {"seeder", 9},
                         {"seed_time", "2026-12-27 10:00:00"}, {"seed_sp_id", kSeeds[i % 5]},
                         {"water", i % 2 ? 2 : 0}});
  return Json{{"farm_id", 77}, {"owner_id", 9}, {"owner_nickname", "农夫"}, {"fertility", 49}, {"land_infos", lands}}.dump();
}

// The packaged first room with the farm view, and the manager's tiles made up to `tiles` by copies
// of its first tile.
struct FarmRoom {
  engine::Engine engine;
  FarmManager* farm = nullptr;
  explicit FarmRoom(int tiles) {
    ClientSettings settings = lumivale::testing::offlineSettings();
    ClientBoot::applySettings(settings);
    ClientBoot::registerSceneComponents();
    if (!engine.loadSceneNow("shinei")) return;
    engine.step(1.0 / 60);
    farm = FarmManager::Instance.get();
    if (!farm || farm->lanItems.empty()) return;
    engine::GameObject& first = farm->lanItems.front().get()->gameObject();
    for (int id = static_cast<int>(farm->lanItems.size()) + 1; id <= tiles; ++id) {
      engine::GameObject* copy = engine::GameObject::Instantiate(first, first.parent());
      LandItem* land = copy->GetComponent<LandItem>();
      farm->lanItems.push_back(land);
      farm->landDice[id] = land;
    }
    engine.step(1.0 / 60);
    User::instance = std::make_shared<User>();
    User::instance->user_id = 9;
  }
  ~FarmRoom() { User::instance.reset(); }
};

void BM_ReadAndDrawFarmReply(benchmark::State& state) {
  const int tiles = static_cast<int>(state.range(0));
  FarmRoom room(tiles);
  if (!room.farm || static_cast<int>(room.farm->landDice.size()) < tiles) {
    state.SkipWithError("the farm view was not built");
    return;
  }
  const std::string reply = farmReply(tiles);
  for (auto _ : state) room.farm->showFarm(reply, 9, 77);
  if (room.farm->landById(tiles)->landinfo.land_id != tiles) state.SkipWithError("the last tile was not drawn");
  state.counters["per_tile_us"] =
      benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
  state.SetLabel(std::to_string(tiles) + " tiles");
}
BENCHMARK(BM_ReadAndDrawFarmReply)->Arg(12)->Arg(120)->Arg(1200)->Unit(benchmark::kMicrosecond);

void BM_ParseFarmReply(benchmark::State& state) {
  const std::string reply = farmReply(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto tree = platform::parseJsonTree(reply);
    benchmark::DoNotOptimize(tree);
  }
  state.SetLabel(std::to_string(state.range(0)) + " tiles");
}
BENCHMARK(BM_ParseFarmReply)->Arg(12)->Arg(120)->Arg(1200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_ReadAndDrawFarmReply/12", "BM_ParseFarmReply/12"},
                                         {"BM_ReadAndDrawFarmReply/120", "BM_ParseFarmReply/120"},
                                         {"BM_ReadAndDrawFarmReply/1200", "BM_ParseFarmReply/1200"}});
}
