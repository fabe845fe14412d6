// The enter-scene reply "bc" of a room of 500 players (about 490 KB, entries as the sandbox writes
// them): read by the receive step, decoded, dispatched to its handler, which fills the online-player
// table, writes the room list for the host and starts the follow-up requests, which go out on a
// real socket. One reply per engine frame, next to simdjson parsing the same body text alone, and to
// the two reads of the body the client has: in place (what the receive step does) and into a tree.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratio_main.h"
#include "bench/receiving_client.h"
#include "bench/scene_entry.h"
#include "commands/socket_base_model.h"
#include "core/host/host_message.h"
#include "engine/application.h"
#include "platform/host_bridge.h"
#include "platform/json_body.h"

namespace {

using namespace lumivale;

std::string roomReply(int players) {
  Json users = Json::array();
  for (int i = 0; i < players; ++i) users.push_back(bench::sceneEntry(2000100 + i, 1.5 + i % 17, -2.25 + i % 13));
  return platform::writeCompactJson(Json{{"scene_id", 1}, {"users", std::move(users)}}).value();
}

constexpr int kPlayers = 500;

void BM_RoomReplyOf500(benchmark::State& state) {
  // On Android the room list goes to the host.
  platform::RecordingHost host;
  engine::Application::setPlatform(engine::RuntimePlatform::Android);
  HostMessage::setBridge(&host);
  testing::ScriptedGameServer server;
  bench::ReceivingClient client(&server);
  if (!client.connected()) {
    state.SkipWithError("the client did not connect");
    return;
  }
  // A reply is taken only after its request went out.
  SocketBaseModel::GetInstance()->enterScence(1);
  const std::string body = roomReply(kPlayers);
  const platform::Bytes frame = testing::ScriptedGameServer::frame("bc", body);
  bench::MemorySource source;
  size_t listed = 0;
  size_t sentBefore = server.framesOf("bf").size();
  for (auto _ : state) {
    source.add(frame);
    client.frame(source);
    state.PauseTiming();
    listed += host.count("getRoomUserList");
    host.clear();
    state.ResumeTiming();
  }
  auto* model = SocketBaseModel::GetInstance();
  if (!model || model->getListPlayers().size() != kPlayers) state.SkipWithError("the table was not filled");
  if (listed != static_cast<size_t>(state.iterations())) state.SkipWithError("the host got no room list");
  server.poll();
  if (server.framesOf("bf").size() <= sentBefore) state.SkipWithError("no follow-up went out");
  state.counters["body_kb"] = static_cast<double>(body.size()) / 1024;
  state.SetLabel(std::to_string(kPlayers) + " players");
  HostMessage::setBridge(nullptr);
  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
}
BENCHMARK(BM_RoomReplyOf500)->Unit(benchmark::kMillisecond);

void BM_ParseRoomReplyBody(benchmark::State& state) {
  const std::string body = roomReply(kPlayers);
  for (auto _ : state) {
    auto tree = platform::parseBody(body);
    benchmark::DoNotOptimize(tree);
    releaseTree(*tree);  // as a received message frees its body
  }
}
BENCHMARK(BM_ParseRoomReplyBody)->Unit(benchmark::kMillisecond);

// The body read as the receive step reads it now: into a document read in place.
void BM_DocumentRoomReplyBody(benchmark::State& state) {
  const std::string body = roomReply(kPlayers);
  for (auto _ : state) {
    auto document = platform::parseBodyDocument(body);
    if (!document) return state.SkipWithError("unreadable");
    benchmark::DoNotOptimize(*document);
  }
}
BENCHMARK(BM_DocumentRoomReplyBody)->Unit(benchmark::kMillisecond);

void BM_SimdjsonRoomReplyBody(benchmark::State& state) {
  const std::string body = roomReply(kPlayers);
  simdjson::dom::parser parser;
  for (auto _ : state) benchmark::DoNotOptimize(bench::simdjsonParse(parser, body));
}
BENCHMARK(BM_SimdjsonRoomReplyBody)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_RoomReplyOf500", "BM_SimdjsonRoomReplyBody"},
                                         {"BM_DocumentRoomReplyBody", "BM_SimdjsonRoomReplyBody"},
                                         {"BM_ParseRoomReplyBody", "BM_SimdjsonRoomReplyBody"}});
}
