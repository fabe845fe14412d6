// A frame of the user's orders list with n rows counting down (n = 10, 100, 1000), next to an empty
// frame of the same engine. The per-row ratio of 1000 to 10 tells whether a frame grows faster
// than its rows.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/frame_loop.h"
#include "bench/ratio_main.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "farm/activities/washing/wash_my_orders.h"
#include "ui/widgets.h"

namespace {

using namespace lumivale;

struct OrdersList {
  explicit OrdersList(int rows) {
    auto* content = ui::Widgets::Object(nullptr, "Content", {900, 0});
    for (int i = 0; i < rows; ++i) {
      auto* rowObject = ui::Widgets::Object(content, "Row", {900, 100});
      auto* row = rowObject->AddComponent<WashMyOrderItem>();
      row->leftTimeTxt = ui::Widgets::Label(rowObject, "leftTimeTxt", "");
      WashItemData data;
      data.task_id = i + 1;
      data.status = 1;
      // A day of time each: the rows count down for the whole run.
      data.alllefttime = 86400 + i;
      row->SetItem(data);
    }
    engine.stepFrames(2);
  }
  engine::Engine engine;
};

void BM_OrdersFrame(benchmark::State& state) {
  bench::FramesOf<OrdersList>(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_OrdersFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
  bench::FramesOf<OrdersList>(state, 0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(
      argc, argv,
      {{"BM_OrdersFrame/10", "BM_EmptyFrame"}, {"BM_OrdersFrame/100", "BM_EmptyFrame"}, {"BM_OrdersFrame/1000", "BM_EmptyFrame"}},
      {{"BM_OrdersFrame/1000", "BM_OrdersFrame/10", 10.0 / 1000}});
}
