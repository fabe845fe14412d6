// Reordering rows of a scroll list: the last row moved to the front, in a list of 20 rows and in
// one of 2,000, through the interface's sibling order. The cost must not grow with the list.

#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_main.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "ui/rect_transform.h"
#include "ui/sibling_order.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

void BM_MoveLastRowToFront(benchmark::State& state) {
  engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
  engine::Engine engine;
  engine::GameObject* content = ui::Widgets::Object(nullptr, "Content", {400, 100});
  const int rows = int(state.range(0));
  for (int i = 0; i < rows; ++i) ui::Widgets::Object(content, "Row" + std::to_string(i), {400, 100});
  for (auto _ : state) {
    engine::GameObject* last = content->child(content->childCount() - 1);
    ui::SiblingOrder::SetAsFirstSibling(*last);
    benchmark::DoNotOptimize(content->child(0));
  }
  if (content->child(0)->name() == content->child(1)->name()) state.SkipWithError("order lost");
}
BENCHMARK(BM_MoveLastRowToFront)->Arg(20)->Arg(2000);

}  // namespace
}  // namespace lumivale

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_MoveLastRowToFront/2000", "BM_MoveLastRowToFront/20"}});
}
