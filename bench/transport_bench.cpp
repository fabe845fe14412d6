// Cost of received commands on the client. A "ca" (the walk report, the most frequent push) framed,
// read by the receive step, decoded, posted and dispatched by the bus to its handler, next to
// simdjson parsing the same body text alone; 64 of them arrive in each engine frame, so the
// frame's own cost is shared out. Beside it the same road with every body built into the tree
// first, as the client read bodies before it read them in place. Then a crowded room: 50, 200 and 500 remote players
// each sending five walk reports a second, one engine frame of them (transport, decode, dispatch
// and the "ca" handler; the remote avatars the handler will move are not built yet), next to
// simdjson parsing that frame's bodies alone.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/ratio_main.h"
#include "bench/receiving_client.h"
#include "commands/socket_base_model.h"
#include "core/bus/message_dispatcher.h"
#include "platform/frame_codec.h"
#include "platform/json_body.h"

namespace {

using namespace lumivale;

std::string walkBody(int senderId, int step) {
  const std::string x = std::to_string(12.5 + step % 7);
  return R"({"sender_id":)" + std::to_string(senderId) + R"(,"speed":1,"t":"run","path":[{"x":")" + x +
         R"(","y":"0","z":"-3.25"},{"x":"14.75","y":"0","z":"-1.5"}]})";
}

const std::string kWalk = walkBody(2000017, 0);
constexpr int kWalksPerFrame = 64;

void BM_FramedWalkToItsHandler(benchmark::State& state) {
  bench::ReceivingClient client;
  bench::MemorySource source;
  const platform::Bytes frame = testing::ScriptedGameServer::frame("ca", kWalk);
  for (auto _ : state) {
    for (int i = 0; i < kWalksPerFrame; ++i) source.add(frame);
    client.frame(source);
  }
  state.SetItemsProcessed(state.iterations() * kWalksPerFrame);
}
BENCHMARK(BM_FramedWalkToItsHandler);

// The same road up to the handler's call, the handler reading nothing: what the transport and the
// bus add to a parse. The handler's reads of the members (the decimal texts above all) are what a
// reader of simdjson's own document would do after its parse too.
void BM_FramedWalkDecodedAndDispatched(benchmark::State& state) {
  bench::ReceivingClient client;
  bench::MemorySource source;
  auto* bus = MessageDispatcher::GetInstance();
  bus->UnRegisterMessageHandler("ca", LUMIVALE_HANDLER(SocketBaseModel::GetInstance(), SocketBaseModel, OnReceiveCa));
  static const char key = 0;
  size_t delivered = 0;
  bus->RegisterMessageHandler("ca", MessageHandler::Of(&delivered, &key, "bench listener", [&](const std::string&, const std::any& p) {
                                delivered += std::any_cast<Message>(&p)->document() != nullptr;
                              }));
  const platform::Bytes frame = testing::ScriptedGameServer::frame("ca", kWalk);
  for (auto _ : state) {
    for (int i = 0; i < kWalksPerFrame; ++i) source.add(frame);
    client.frame(source);
  }
  if (delivered != static_cast<size_t>(state.iterations()) * kWalksPerFrame) state.SkipWithError("walks lost");
  state.SetItemsProcessed(state.iterations() * kWalksPerFrame);
}
BENCHMARK(BM_FramedWalkDecodedAndDispatched);

void BM_FramedWalkThroughTheTree(benchmark::State& state) {
  bench::ReceivingClient client;
  bench::MemorySource source;
  FrameReader reader;
  auto* bus = MessageDispatcher::GetInstance();
  const platform::Bytes frame = testing::ScriptedGameServer::frame("ca", kWalk);
  for (auto _ : state) {
    for (int i = 0; i < kWalksPerFrame; ++i) source.add(frame);
    while (reader.step(source).status == FrameReader::Status::Body) {
      auto record = platform::decodeMsgDataView(reader.body());
      auto members = platform::parseBody(record->body);
      bus->DispatchMessageAsync(std::string(record->cmd), Message(std::string(record->cmd), std::move(*members), 0));
    }
    client.frame(source);
  }
  state.SetItemsProcessed(state.iterations() * kWalksPerFrame);
}
BENCHMARK(BM_FramedWalkThroughTheTree);

void BM_ParseWalkBodyText(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kWalksPerFrame; ++i) {
      auto body = platform::parseBody(kWalk);
      benchmark::DoNotOptimize(body);
      releaseTree(*body);  // as a received message frees its body
    }
  }
  state.SetItemsProcessed(state.iterations() * kWalksPerFrame);
}
BENCHMARK(BM_ParseWalkBodyText);

void BM_SimdjsonWalkBody(benchmark::State& state) {
  simdjson::dom::parser parser;
  for (auto _ : state)
    for (int i = 0; i < kWalksPerFrame; ++i) benchmark::DoNotOptimize(bench::simdjsonParse(parser, kWalk));
  state.SetItemsProcessed(state.iterations() * kWalksPerFrame);
}
BENCHMARK(BM_SimdjsonWalkBody);

// The reports of one engine frame of a room of `players`, five a second each: the frames and the
// bodies of a second of them, handed out a frame's share at a time.
struct CrowdTraffic {
  explicit CrowdTraffic(int players) {
    for (int step = 0; step < 5; ++step)
      for (int p = 0; p < players; ++p) {
        bodies.push_back(walkBody(2000100 + p, step));
        frames.push_back(testing::ScriptedGameServer::frame("ca", bodies.back()));
      }
  }
  // The indexes of the next frame's reports (a second is 60 frames).
  template <class Fn>
  void nextFrame(Fn&& each) {
    owed += static_cast<double>(frames.size()) / 60;
    for (; owed >= 1; owed -= 1) {
      each(next);
      next = (next + 1) % frames.size();
    }
  }
  std::vector<std::string> bodies;
  std::vector<platform::Bytes> frames;
  size_t next = 0;
  double owed = 0;
};

void BM_CrowdFrame(benchmark::State& state) {
  bench::ReceivingClient client;
  bench::MemorySource source;
  CrowdTraffic traffic(static_cast<int>(state.range(0)));
  size_t commands = 0;
  for (auto _ : state) {
    traffic.nextFrame([&](size_t i) {
      source.add(traffic.frames[i]);
      ++commands;
    });
    client.frame(source);
  }
  state.counters["commands_per_frame"] = static_cast<double>(commands) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CrowdFrame)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_SimdjsonCrowdBodies(benchmark::State& state) {
  simdjson::dom::parser parser;
  CrowdTraffic traffic(static_cast<int>(state.range(0)));
  for (auto _ : state)
    traffic.nextFrame([&](size_t i) { benchmark::DoNotOptimize(bench::simdjsonParse(parser, traffic.bodies[i])); });
}
BENCHMARK(BM_SimdjsonCrowdBodies)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv,
                                        {{"BM_FramedWalkToItsHandler", "BM_SimdjsonWalkBody"},
                                         {"BM_FramedWalkDecodedAndDispatched", "BM_SimdjsonWalkBody"},
                                         {"BM_FramedWalkThroughTheTree", "BM_SimdjsonWalkBody"},
                                         {"BM_ParseWalkBodyText", "BM_SimdjsonWalkBody"},
                                         {"BM_CrowdFrame/50", "BM_SimdjsonCrowdBodies/50"},
                                         {"BM_CrowdFrame/200", "BM_SimdjsonCrowdBodies/200"},
                                         {"BM_CrowdFrame/500", "BM_SimdjsonCrowdBodies/500"}});
}
