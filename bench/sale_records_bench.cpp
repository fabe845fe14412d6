// A scroll step of the sale records list (the packaged row, eleven rows kept in view) through
// 10 000 records, next to the same step over an empty list and over 100 records. Each step moves
// one row on, as a finger's drag does: the row that left the view is reused for the one that came
// into it. The step looks at the rows in view only, so it must not cost more as the list grows.
// Every record's picture is in the cache already, as after the list was read once.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratio_main.h"
#include "core/web/global_vars.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "trade/selling/own_products.h"
#include "trade/selling/to_sell_controller.h"
#include "ui/sprite.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

using InventorySystem::RecItemData;
using InventorySystem::SellRecItemGrid;

struct RecordsRig {
  engine::Engine engine;
  SellRecItemGrid* list = nullptr;
  int32_t records = 0;
  int32_t row = 0;

  explicit RecordsRig(int32_t n) : records(n) {
    engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
    // No web interface: the list's own load finds nothing, the records below are the list.
    GlobalVars::webRoot.clear();
    ToSellController::Register();
    auto* page = ui::Widgets::Object(nullptr, "RecordsPage", {1000, 1300});
    ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(page, "Scroll View", {960, 1000}, {960, 0});
    list = page->AddComponent<SellRecItemGrid>();
    list->scroll = scroll;
    list->content = scroll->content;
    list->rowPrefab = "Prefabs/RecItemRow";
    list->layout.itemWidth = 940;
    list->layout.itemHeight = 100;
    list->layout.itemPadding = 5;
    list->layout.itemShowCount = 11;
    engine.stepFrames(2);
    const auto picture = ui::Sprite::FromTexture(engine::Texture2D::Create(4, 4));
    for (int32_t i = 0; i < n; ++i) {
      RecItemData r;
      r.id = 9000010 + i;
      r.prodName = "春季鞋子";
      r.time = "2016-11-08 10:00:00";
      r.gold = 3;
      r.money = 50;
      r.num = 1 + i % 2;
      r.status = 3;
      r.buyer = "路过的小鹿";
      list->allItemData.push_back(r);
      SellRecItemGrid::recMap[r.id] = picture;
    }
    list->setItemTotalCount(n);
    list->index = -1;
    list->OnValueChanged(0, 0);
  }
  // One row on, back to the top past the end.
  void step() {
    row = records > 11 && row < records - 11 ? row + 1 : 0;
    ui::RectTransform& content = *list->content.get();
    content.setAnchoredPosition({0, static_cast<float>(row) * 105 + 1});
    list->OnValueChanged(0, 0);
  }
};

void BM_SaleRecordsScroll(benchmark::State& state) {
  RecordsRig rig(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    rig.step();
    benchmark::DoNotOptimize(rig.list->index);
  }
  if (state.range(0) > 0 && rig.list->itemList.size() > 11) state.SkipWithError("more rows in use than in view");
}
BENCHMARK(BM_SaleRecordsScroll)->Arg(0)->Arg(100)->Arg(10000);

}  // namespace
}  // namespace lumivale

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_SaleRecordsScroll/10000", "BM_SaleRecordsScroll/0"},
                                         {"BM_SaleRecordsScroll/10000", "BM_SaleRecordsScroll/100"}});
}
