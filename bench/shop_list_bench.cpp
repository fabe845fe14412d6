// A scroll step of a shop's goods list (two cells a row, twelve in view) in a tab of 10 000 goods,
// in one of 100 and in an empty one, all of them with the cells in view made already: the step looks
// at the cells in view only, so it must not cost more as the list grows. Beside it, the same step
// finding the made cells by going through the list of cells made (as a per-tab cell list does),
// which grows with every row scrolled past.

#include <algorithm>
#include <string>
#include <vector>

#include "bench/ratio_main.h"
#include "core/lists/lazy_cell_list.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

struct ListRig {
  engine::Engine engine;
  engine::GameObject* content = ui::Widgets::Object(nullptr, "Content", {900, 1000});
  LazyCellList list;
  std::vector<engine::GameObject*> made;

  explicit ListRig(int goods) {
    engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
    auto& rect = ui::RectTransform::Of(*content);
    rect.setAnchors({0, 1}, {0, 1});
    rect.setPivot({0, 1});
    list.content = &rect;
    list.layout.cellsPerRow = 2;
    list.layout.itemWidth = 440;
    list.layout.itemHeight = 200;
    list.layout.itemPadding = 10;
    list.layout.itemShowCount = 12;
    list.makeCell = [this](int) {
      made.push_back(ui::Widgets::Object(content, "Cell", {440, 200}));
      return made.back();
    };
    list.show(goods);
    // The whole list scrolled through once: every cell is made, as after a user read it all.
    for (int row = 0; row * 2 < goods; row += 5) scrollTo(row);
  }
  void scrollTo(int row) {
    ui::RectTransform::Of(*content).setAnchoredPosition({0, static_cast<float>(row) * 210});
    list.fillVisible();
  }
};

void BM_ScrollStep(benchmark::State& state) {
  ListRig rig(static_cast<int>(state.range(0)));
  const int far = std::max(0, static_cast<int>(state.range(0)) / 4 - 6);
  int row = 0;
  for (auto _ : state) {
    row = row == 0 ? far : 0;
    rig.scrollTo(row);
    benchmark::DoNotOptimize(rig.list.firstRow());
  }
  if (rig.made.size() != rig.list.cellCount()) state.SkipWithError("a step made a cell twice");
}
BENCHMARK(BM_ScrollStep)->Arg(0)->Arg(100)->Arg(10000);

// The same step asking, for each cell in view, whether the list of cells made holds it.
void BM_ScrollStepScanningCells(benchmark::State& state) {
  ListRig rig(static_cast<int>(state.range(0)));
  const int goods = static_cast<int>(state.range(0));
  const int far = std::max(0, goods / 4 - 6);
  std::vector<int> madeIndexes;
  for (int i = 0; i < goods; ++i)
    if (rig.list.cell(i)) madeIndexes.push_back(i);
  int row = 0;
  for (auto _ : state) {
    row = row == 0 ? far : 0;
    ui::RectTransform::Of(*rig.content).setAnchoredPosition({0, static_cast<float>(row) * 210});
    const int first = rig.list.layout.firstVisibleCell(ui::RectTransform::Of(*rig.content).anchoredPosition());
    int found = 0;
    for (int i = first; i < std::min(first + 12, goods); ++i)
      found += std::find(madeIndexes.begin(), madeIndexes.end(), i) != madeIndexes.end();
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ScrollStepScanningCells)->Arg(100)->Arg(10000);

}  // namespace
}  // namespace lumivale

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_ScrollStep/10000", "BM_ScrollStep/0"},
                                         {"BM_ScrollStep/10000", "BM_ScrollStep/100"},
                                         {"BM_ScrollStepScanningCells/10000", "BM_ScrollStep/10000"}});
}
