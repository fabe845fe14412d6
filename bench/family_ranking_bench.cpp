// The family ranking of 100 and of 1000 families: the reply read into the ranking's records and one
// row built per family (labels, toggle, button), next to reading the same reply text alone. The
// ratio of the 1000 to the 100 tells whether the cost grows faster than the families do.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratio_main.h"
#include "core/web/global_vars.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "platform/json_body.h"
#include "social/family/family_ranking.h"
#include "support/offline.h"
#include "support/ui_driver.h"
#include "ui/prefabs.h"

namespace {

using namespace lumivale;

std::string rankingReply(int families) {
  Json gangs = Json::array();
  for (int i = 0; i < families; ++i)
    gangs.push_back(Json{{"id", 1000 + i},
                         {"level", 1 + i % 8},
                         {"name", "家族" + std::to_string(i)},
                         {"godfather", 2000000 + i},
                         {"godfather_name", "族长" + std::to_string(i)},
                         {"announcement", "欢迎加入我们的家族，每周六晚上八点家族聚会"},
                         {"point", 1000000 - i * 37}});
  return platform::writeCompactJson(Json{{"gangs", std::move(gangs)}}).value();
}

// What the rows cost stays apart from the engine's own set-up.
struct Stage {
  Stage() {
    // The emblems and the ranking's own request go nowhere.
    GlobalVars::apply(lumivale::testing::offlineSettings());
    scene = uitest::UiScene::Make();
    FamilyRanking::RegisterPanel();
  }
  engine::Engine engine;
  uitest::UiScene scene;
};

void BM_RankingRead(benchmark::State& state) {
  const std::string reply = rankingReply(static_cast<int>(state.range(0)));
  size_t read = 0;
  for (auto _ : state) {
    auto tree = platform::parseJsonTree(reply);
    read += tree && (*tree)["gangs"].size() == static_cast<size_t>(state.range(0));
    benchmark::DoNotOptimize(tree);
  }
  if (read != static_cast<size_t>(state.iterations())) state.SkipWithError("the reply was not read");
}

void BM_RankingShown(benchmark::State& state) {
  Stage stage;
  const auto families = static_cast<size_t>(state.range(0));
  const std::string reply = rankingReply(static_cast<int>(families));
  for (auto _ : state) {
    state.PauseTiming();
    engine::GameObject* panel = ui::Prefabs::Instantiate(FamilyRanking::kPanel, &stage.scene.canvas->gameObject());
    auto* ranking = panel ? panel->GetComponent<FamilyRanking>() : nullptr;
    if (!ranking) {
      state.SkipWithError("no ranking panel");
      return;
    }
    state.ResumeTiming();
    auto tree = platform::parseJsonTree(reply);
    if (!tree || !ranking->readList(*tree)) {
      state.SkipWithError("the reply was not read");
      return;
    }
    ranking->ShowItemList();
    state.PauseTiming();
    if (ranking->content->childCount() != families) state.SkipWithError("not one row per family");
    engine::GameObject::Destroy(panel);
    stage.engine.step(1.0 / 60);
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(families) + " families");
}

BENCHMARK(BM_RankingRead)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RankingShown)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_RankingShown/100", "BM_RankingRead/100"},
                                         {"BM_RankingShown/1000", "BM_RankingRead/1000"},
                                         {"BM_RankingShown/1000", "BM_RankingShown/100"},
                                         {"BM_RankingRead/1000", "BM_RankingRead/100"}});
}
