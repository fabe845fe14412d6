// A frame of the publishing centre's on-sale list with 500 release rows counting down (the
// packaged row template, a day and more left on each), next to an empty frame of the same engine.
// Each row writes its time left once a second; the per-row ratio of 500 rows to 50 tells whether a
// frame grows faster than its rows.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/frame_loop.h"
#include "bench/ratio_main.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "trade/designs/design_panels.h"
#include "trade/designs/release_lists.h"
#include "ui/prefabs.h"
#include "ui/widgets.h"

namespace {

using namespace lumivale;

struct ReleaseList {
  explicit ReleaseList(int rows) {
    engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
    RegisterDesignPanels();
    auto* content = ui::Widgets::Object(nullptr, "Content", {960, 0});
    for (int i = 0; i < rows; ++i) {
      auto* row = ui::Prefabs::Instantiate(kReleaseRow, content)->GetComponent<PublishClothItem>();
      auto design = std::make_shared<ClothItemData>();
      design->id = 5001 + i;
      design->name = "Spring";
      design->maker_name = "设计师小美";
      design->type = 1;
      design->amount = 50;
      design->gold = 10;
      design->money = 500;
      // More than a day each: the rows count down for the whole run.
      design->leave_time = 90000 + i;
      row->setItem(design);
    }
    engine.stepFrames(2);
  }
  engine::Engine engine;
};

void BM_ReleaseRowsFrame(benchmark::State& state) {
  bench::FramesOf<ReleaseList>(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ReleaseRowsFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
  bench::FramesOf<ReleaseList>(state, 0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv, {{"BM_ReleaseRowsFrame/500", "BM_EmptyFrame"}, {"BM_ReleaseRowsFrame/50", "BM_EmptyFrame"}},
                                        {{"BM_ReleaseRowsFrame/500", "BM_ReleaseRowsFrame/50", 50.0 / 500}});
}
