// A cast seen by a room ("fu"): the body naming n seats read and each seat's spot found among a
// room of n fishing spots and set waiting, next to reading the same body alone (n = 10, 100,
// 1000). The per-seat ratio of 1000 to 10 tells whether the lookup grows faster than the seats.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/ratio_main.h"
#include "core/bus/body_reader.h"
#include "core/bus/message.h"
#include "core/records/obj_property.h"
#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "farm/activities/fishing/fish_records.h"
#include "platform/json_body.h"

namespace {

using namespace lumivale;

std::string castBody(int seats) {
  Json list = Json::array();
  for (int i = 0; i < seats; ++i) list.push_back(Json{{"seat_id", std::to_string(3000 + i) + "-" + std::to_string(i)}});
  return platform::writeCompactJson(Json{{"user_id", 2000001}, {"list", std::move(list)}}).value();
}

struct Room {
  explicit Room(int spots) {
    const auto clips = nlohmann::json::parse(
        R"({"clip":"idle","clips":[{"name":"idle","length":2,"wrapMode":"Loop"},{"name":"waiting","length":2,"wrapMode":"Loop"}]})");
    for (int i = 0; i < spots; ++i) {
      auto* spot = engine::GameObject::Create("FishSpot");
      spot->setTag("FishGame");
      auto* property = spot->AddComponent<ObjProperty>();
      property->backup_fma_id = 3000 + i;
      property->item_id = i;
      engine::ComponentRegistry::Create("Animation", *spot, clips);
      // Other objects of the room stand beside the spots.
      engine::GameObject::Create("Tree");
    }
  }
  engine::Engine engine;
};

std::vector<std::string> seatsOf(const Message& message) {
  std::vector<std::string> seats;
  const BodyReader m(message);
  m.asInt("user_id");
  for (const BodyValue& entry : m.array("list")) seats.push_back(BodyReader(entry).asText("seat_id"));
  return seats;
}

void BM_CastOnSpots(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Room room(n);
  const std::string body = castBody(n);
  size_t played = 0;
  for (auto _ : state) {
    const Message message("fu", platform::parseBodyDocument(body).value());
    played += fishing::playSpots(seatsOf(message), "waiting");
  }
  if (played != static_cast<size_t>(n) * state.iterations()) state.SkipWithError("a spot did not play");
}
BENCHMARK(BM_CastOnSpots)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CastBodyAlone(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string body = castBody(n);
  size_t read = 0;
  for (auto _ : state) {
    const Message message("fu", platform::parseBodyDocument(body).value());
    read += seatsOf(message).size();
  }
  benchmark::DoNotOptimize(read);
}
BENCHMARK(BM_CastBodyAlone)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(
      argc, argv,
      {{"BM_CastOnSpots/10", "BM_CastBodyAlone/10"},
       {"BM_CastOnSpots/100", "BM_CastBodyAlone/100"},
       {"BM_CastOnSpots/1000", "BM_CastBodyAlone/1000"}},
      {{"BM_CastOnSpots/1000", "BM_CastOnSpots/10", 10.0 / 1000}, {"BM_CastBodyAlone/1000", "BM_CastBodyAlone/10", 10.0 / 1000}});
}
