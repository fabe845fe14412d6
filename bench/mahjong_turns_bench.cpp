// A hand of n turns at the mahjong table (n = 10, 100, 1000): the user's draw shown in its holder,
// then its discard notice taking it into the discard row with its picture and order, beside making
// and destroying as many bare objects. The per-turn ratio of 1000 to 10 tells whether a turn grows
// with the rows behind it.

#include <benchmark/benchmark.h>

#include "bench/ratio_main.h"
#include "core/services/client_settings.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "games/mahjong/mj_manager.h"
#include "games/mahjong/mj_opener.h"
#include "games/mahjong/mj_seat_views.h"
#include "ui/prefabs.h"

namespace {

using namespace lumivale;

struct Table {
  Table() {
    // Warnings only, as a release player logs: the sound lines stay unwritten.
    engine::Debug::SetConsoleThreshold(engine::LogChannel::Warning);
    engine::Application::setDataPath(ClientSettings{}.assetsFolder);
    RegisterMahjongTemplates();
    // Each run has an engine of its own: the last run's table is gone with its engine.
    MahJong::MaJiangManager::instance = nullptr;
    ui::Prefabs::Instantiate(MahJong::MaJiangManager::kPanel);
    engine.stepFrames(2);
    m = MahJong::MaJiangManager::live();
    m->gameInfo->myPostion = 1;
    m->ShowUserInfo();
    // Ready accepted: the ready countdown would leave the table after 20 s of frames.
    m->hideBenReady();
  }
  // n turns, then the rows are emptied for the next hand.
  void hand(int n) {
    for (int i = 0; i < n; ++i) {
      const int32_t tile = 11 + i % 9;
      m->ShowMoMahJong(tile, 0, 0, 0);
      m->showDaMaJiang(1, tile);
    }
    m->userNodesMaJiang[0]->clearDaMaPanel();
    engine.step(1.0 / 60);
  }
  engine::Engine engine;
  MahJong::MaJiangManager* m = nullptr;
};

void BM_Hand(benchmark::State& state) {
  Table table;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) table.hand(n);
}
BENCHMARK(BM_Hand)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BareObjects(benchmark::State& state) {
  engine::Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) engine::GameObject::Destroy(engine::GameObject::Create("Tile"));
    engine.step(1.0 / 60);
  }
}
BENCHMARK(BM_BareObjects)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(
      argc, argv,
      {{"BM_Hand/10", "BM_BareObjects/10"}, {"BM_Hand/100", "BM_BareObjects/100"}, {"BM_Hand/1000", "BM_BareObjects/1000"}},
      {{"BM_Hand/1000", "BM_Hand/10", 10.0 / 1000}});
}
