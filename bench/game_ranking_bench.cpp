// The games ranking with replies of 10, 100 and 1000 ranked players: the reply read and one row made
// per player from the popup's row template, next to reading the same reply text alone. The ratios
// of 1000 to 100 and of 100 to 10 tell whether the cost grows faster than the list does.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratio_main.h"
#include "core/web/global_vars.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "games/common/game_ranking.h"
#include "platform/json_body.h"
#include "support/offline.h"
#include "support/ui_driver.h"
#include "ui/prefabs.h"

namespace {

using namespace lumivale;

// Builds the compact reply text that both benchmarks read. Values vary by position: order starts
// at 1, the score falls by 37 a player (1000 players run from 100000 down to 63037), and the win
// rate cycles through 90% to 11%.
std::string rankingReply(int players) {
  Json info = Json::array();
  for (int i = 0; i < players; ++i)
    info.push_back(Json{{"order", i + 1},
                        {"nickname", "玩家" + std::to_string(i)},
                        {"user_id", 2000000 + i},
                        {"score", 100000 - i * 37},
                        {"win_rate", std::to_string(90 - i % 80) + "%"}});
  return platform::writeCompactJson(Json{{"info", std::move(info)}}).value();
}

// The engine is declared before the scene, so it exists first and is destroyed last. The
// constructor body runs once both members exist, and it registers the panel before a benchmark
// instantiates it by kPanel.
struct Stage {
  Stage() {
    GlobalVars::apply(lumivale::testing::offlineSettings());
    scene = uitest::UiScene::Make();
    GameRankingManager::RegisterPanel();
  }
  engine::Engine engine;
  uitest::UiScene scene;
};

void BM_RankingRead(benchmark::State& state) {
  const auto players = static_cast<size_t>(state.range(0));
  const std::string reply = rankingReply(static_cast<int>(players));
  size_t read = 0;
  for (auto _ : state) {
    auto tree = platform::parseJsonTree(reply);
    auto list = tree ? RankingData::readList(*tree) : std::nullopt;
    // Adds 1 for an iteration whose list was read with the expected length, else 0. The total must
    // equal the iteration count after the loop, so one failed read marks the whole run as an
    // error.
    read += list && list->size() == players;
    benchmark::DoNotOptimize(list);
  }
  if (read != static_cast<size_t>(state.iterations())) state.SkipWithError("the reply was not read");
}

void BM_RankingShown(benchmark::State& state) {
  Stage stage;
  const auto players = static_cast<size_t>(state.range(0));
  const std::string reply = rankingReply(static_cast<int>(players));
  for (auto _ : state) {
    // A fresh panel for each iteration lets the row counts below start from nothing, and making it
    // stays off the clock.
    state.PauseTiming();
    engine::GameObject* panel = ui::Prefabs::Instantiate(GameRankingManager::kPanel, &stage.scene.canvas->gameObject());
    auto* ranking = panel ? panel->GetComponent<GameRankingManager>() : nullptr;
    if (!ranking) {
      // SkipWithError does not leave the loop by itself, hence the return before ranking is used.
      state.SkipWithError("no ranking panel");
      return;
    }
    state.ResumeTiming();
    // The panel's own current type and kind are passed back, so the reply stands as the answer to
    // the ranking it has selected.
    ranking->getGameRankingCallBack(ranking->currType, ranking->currKind, reply);
    state.PauseTiming();
    // Checked with the timer stopped. There is no return here, so a panel with a wrong row count
    // is still destroyed below.
    if (ranking->rankItemList.size() != players || ranking->content->childCount() != players)
      state.SkipWithError("not one row per player");
    engine::GameObject::Destroy(panel);
    stage.engine.step(1.0 / 60);
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(players) + " players");
}

BENCHMARK(BM_RankingRead)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RankingShown)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Names are the function, a slash and the Arg. For the tenfold pairs, a cost in step with the
  // list gives about 10, a quadratic one about 100.
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_RankingShown/10", "BM_RankingRead/10"},
                                         {"BM_RankingShown/100", "BM_RankingRead/100"},
                                         {"BM_RankingShown/1000", "BM_RankingRead/1000"},
                                         {"BM_RankingShown/100", "BM_RankingShown/10"},
                                         {"BM_RankingShown/1000", "BM_RankingShown/100"},
                                         {"BM_RankingRead/1000", "BM_RankingRead/100"}});
}
