// The table list a room's server answers after entering ("wc") for a room of n game tables, n
// entries, each finding its table and setting its plate, next to parsing the same body alone. The
// entries of one list share one look over the room's tables, so the cost per table stays the same
// as the room grows.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratio_main.h"
#include "commands/socket_base_model.h"
#include "core/records/obj_property.h"
#include "engine/engine.h"
#include "games/common/game_table_status.h"
#include "platform/json_body.h"
#include "ui/ui_label.h"

namespace {

using namespace lumivale;

std::string tableList(int tables) {
  Json info = Json::array();
  for (int i = 0; i < tables; ++i)
    info.push_back(Json{{"game_status_client", 2 + i % 10}, {"id", std::to_string(4000 + i) + "-" + std::to_string(i)}, {"game_type", 123}});
  return Json{{"game_info", info}, {"scene_type", 0}}.dump();
}

struct TableRoom {
  engine::Engine engine;
  SocketBaseModel* model = nullptr;
  engine::GameObject* last = nullptr;
  explicit TableRoom(int tables) {
    engine.replaceActiveScene("room");
    model = engine::GameObject::Create("SocketBaseModel")->AddComponent<SocketBaseModel>();
    for (int i = 0; i < tables; ++i) {
      auto* table = engine::GameObject::Create("DiceTable");
      table->setTag("DiceGameTable");
      auto* record = table->AddComponent<ObjProperty>();
      record->backup_fma_id = 4000 + i;
      record->item_id = i;
      table->AddComponent<GameTableStatus>();
      last = table;
    }
    engine.step(1.0 / 60);
  }
};

void BM_TableListSetsThePlates(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  TableRoom room(tables);
  const std::string body = tableList(tables);
  for (auto _ : state) {
    auto document = platform::parseBody(body);
    if (!document) {
      state.SkipWithError("the body does not parse");
      return;
    }
    room.model->OnReceivewc("wc", std::any(Message("wc", std::move(*document), 0)));
    // The next frame: a new look over the room, as the next list would get.
    room.engine.step(1.0 / 60);
  }
  const auto* plate = room.last->GetComponent<GameTableStatus>();
  if (!plate->statusObj.get()->activeSelf() || plate->textLabel.get()->text().empty()) state.SkipWithError("the last plate was not set");
  state.counters["per_table_us"] =
      benchmark::Counter(static_cast<double>(tables), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
  state.SetLabel(std::to_string(tables) + " tables");
}
BENCHMARK(BM_TableListSetsThePlates)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ParseTableList(benchmark::State& state) {
  const std::string body = tableList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto document = platform::parseBody(body);
    benchmark::DoNotOptimize(document);
  }
  state.SetLabel(std::to_string(state.range(0)) + " tables");
}
BENCHMARK(BM_ParseTableList)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_TableListSetsThePlates/10", "BM_ParseTableList/10"},
                                         {"BM_TableListSetsThePlates/100", "BM_ParseTableList/100"},
                                         {"BM_TableListSetsThePlates/1000", "BM_ParseTableList/1000"}});
}
