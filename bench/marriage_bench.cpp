// The seekers board of 2000 rows scrolled one row a step, against laying out its nine live rows
// from nothing; and a frame of 100 walking avatars with 50 couple hearts over them, against the
// same frame without hearts.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratio_main.h"
#include "core/web/global_vars.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "scene/players/singleton_common.h"
#include "social/marriage/marry_board.h"
#include "social/marriage/marry_hearts.h"
#include "support/offline.h"
#include "support/ui_driver.h"
#include "ui/prefabs.h"

namespace {

using namespace lumivale;
using InventorySystem::MarryListGrid;

// Every record has the same texts apart from the number in the nickname, and ids count up from
// 2000000, so no two rows share a user.
InventorySystem::MarryItems seekers(int n) {
  InventorySystem::MarryItems list;
  for (int i = 0; i < n; ++i) {
    InventorySystem::MarryItemData d;
    d.userid = 2000000 + i;
    d.nickname = "游客" + std::to_string(i);
    d.sex = 1;
    d.location_p = "广东";
    d.location_c = "深圳";
    d.info = "想找一个一起看星星的人";
    d.isOnline = true;
    list.push_back(std::move(d));
  }
  return list;
}

// A fresh stage serves each benchmark run. The engine is declared first, so it exists before the
// constructor makes the scene and outlives it on destruction.
struct BoardStage {
  BoardStage() {
    GlobalVars::apply(lumivale::testing::offlineSettings());
    scene = uitest::UiScene::Make();
    MarryListGrid::RegisterPanel();
    panel = ui::Prefabs::Instantiate(MarryListGrid::kPanel, &scene.canvas->gameObject());
    // Stays null when the panel cannot be made or lacks the component; callers test it before
    // show, which dereferences it.
    board = panel ? panel->GetComponent<MarryListGrid>() : nullptr;
    engine.step(1.0 / 60);
  }
  // Replaces the data and rewinds the content before laying out, so a scroll offset left by an
  // earlier call does not carry over.
  void show(int n) {
    board->boyItemData = seekers(n);
    board->content->setAnchoredPosition({0, 0});
    board->ShowItems(1);
  }
  engine::Engine engine;
  uitest::UiScene scene;
  engine::GameObject* panel = nullptr;
  MarryListGrid* board = nullptr;
};

void BM_BoardScrollStep(benchmark::State& state) {
  BoardStage stage;
  if (!stage.board) return state.SkipWithError("no board");
  stage.show(2000);
  // Distance from one row's top to the next, so an offset of pitch times k scrolls k rows past the
  // top.
  const float pitch = stage.board->layout.itemHeight + stage.board->layout.itemPadding;
  int row = 0;
  for (auto _ : state) {
    // Rows run from 1 to 1990, which leaves ten of the 2000 below the top edge, enough for nine
    // live rows. The next step rewinds to row 1 with the clock paused, so the long jump back is
    // not counted as a one-row scroll.
    if (++row > 1990) {
      state.PauseTiming();
      row = 1;
      stage.board->content->setAnchoredPosition({0, 0});
      stage.board->OnValueChanged({});
      stage.engine.step(1.0 / 60);
      state.ResumeTiming();
    }
    stage.board->content->setAnchoredPosition({0, pitch * static_cast<float>(row)});
    // Called directly because no engine frame runs in the timed part. The argument is empty, so
    // the new offset has to be set on the content first.
    stage.board->OnValueChanged({});
  }
  // An error here also keeps the run out of the ratio, which would otherwise compare different
  // numbers of rows.
  if (stage.board->getCurrentResItemList(1).size() != 9) state.SkipWithError("not nine live rows");
  state.SetLabel(std::to_string(stage.board->rowsMade()) + " rows made");
}

void BM_BoardLayNineRows(benchmark::State& state) {
  BoardStage stage;
  if (!stage.board) return state.SkipWithError("no board");
  for (auto _ : state) {
    // The timed part covers making the nine records as well as laying them out; the check and the
    // engine frame that follow are paused out.
    stage.show(9);
    state.PauseTiming();
    if (stage.board->getCurrentResItemList(1).size() != 9) state.SkipWithError("not nine rows");
    stage.engine.step(1.0 / 60);
    state.ResumeTiming();
  }
}

void BM_FrameWithHearts(benchmark::State& state) {
  engine::Engine engine;
  auto* registry = engine::GameObject::Create("GameRoot")->AddComponent<SingletonCommon>();
  // The registry is made the shared instance before Init and before avatars are registered with
  // it.
  SingletonCommon::SetInstance(registry);
  registry->Init();
  const int hearts = static_cast<int>(state.range(0));
  for (int i = 0; i < 100; ++i) {
    auto* a = engine::GameObject::Create("avatar" + std::to_string(i));
    // Partners stand 2 apart and couples 8 apart: avatars 0 and 1 are at x 0 with z 0 and 2,
    // avatars 2 and 3 at x 8.
    a->transform().setPosition({static_cast<float>(i / 2) * 8, 0, static_cast<float>(i % 2) * 2});
    registry->RegisterOnlineObj(3000 + i, a);
  }
  // Heart i joins ids 3000 + 2i and 3001 + 2i, so heart 49 takes 3098 and 3099, the last two
  // avatars. A count above 50 would look up ids that were never registered.
  for (int i = 0; i < hearts; ++i) {
    auto* effect = engine::GameObject::Create("heart" + std::to_string(i));
    auto* heart = effect->AddComponent<MarryHeartCtr>();
    heart->keepTime = 1 << 30;  // the frames measured outlast a minute
    heart->initData(3000 + 2 * i, 3001 + 2 * i, registry->getGameObjById(3000 + 2 * i).get(),
                    registry->getGameObjById(3001 + 2 * i).get());
    registry->RegisterCoupleHeartObj(SingletonCommon::PairKey(3000 + 2 * i, 3001 + 2 * i), effect);
  }
  // One frame outside the timing takes the work of the first step after setup.
  engine.step(1.0 / 60);
  for (auto _ : state) engine.step(1.0 / 60);
  // A heart that left the registry during the run would make the frame cheaper, so the result is
  // then rejected.
  if (static_cast<int>(registry->CoupleHeartDic.size()) != hearts) state.SkipWithError("a heart went");
  state.SetLabel(std::to_string(hearts) + " hearts");
}

BENCHMARK(BM_BoardScrollStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardLayNineRows)->Unit(benchmark::kMicrosecond);
// The arguments become the name suffixes "/0" and "/50" that main pairs up.
BENCHMARK(BM_FrameWithHearts)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_BoardScrollStep", "BM_BoardLayNineRows"},
                                         {"BM_FrameWithHearts/50", "BM_FrameWithHearts/0"}});
}
