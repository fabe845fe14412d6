// Cost of one received command on the client: the frame of a "ca" (the walk report, the most
// frequent push) read by the receive step, decoded, posted and dispatched by the bus to its handler,
// next to parsing the same JSON body text alone.

#include <benchmark/benchmark.h>

#include <cstring>
#include <span>
#include <string>

#include "bench/ratio_main.h"
#include "commands/socket_base_model.h"
#include "core/services/client_boot.h"
#include "core/services/game_root.h"
#include "core/net/heart_beat_connection.h"
#include "core/net/network_manager.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "platform/json_body.h"
#include "support/scripted_game_server.h"

namespace {

using namespace lumivale;

const std::string kWalk =
    R"({"sender_id":2000017,"speed":1,"t":"run","path":[{"x":"12.5","y":"0","z":"-3.25"},{"x":"14.75","y":"0","z":"-1.5"}]})";

// The socket as the receive step sees it, holding one frame each time it is refilled.
struct OneFrameSource {
  platform::Bytes frame;
  size_t taken = 0;
  size_t available() const { return frame.size() - taken; }
  platform::TcpResult read(std::span<uint8_t> out) {
    std::memcpy(out.data(), frame.data() + taken, out.size());
    taken += out.size();
    return {};
  }
};

void BM_FramedWalkToItsHandler(benchmark::State& state) {
  engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
  engine::Engine engine;
  ClientBoot::buildFirstScene(engine);
  engine.stepFrames(2);
  auto* services = &GameRoot::_rootObj->gameObject();
  // No connection attempts or heartbeats in the measured frames: only the command's road.
  auto* network = services->GetComponent<NetworkManager>();
  network->Release();
  services->GetComponent<HeartBeatConnection>()->CancelInvoke();
  engine.step(1.0 / 60);

  OneFrameSource source{testing::ScriptedGameServer::frame("ca", kWalk)};
  for (auto _ : state) {
    source.taken = 0;
    network->receive(source);
    engine.step(1.0 / 60);
  }
  if (source.taken != source.frame.size()) state.SkipWithError("the frame was not read");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FramedWalkToItsHandler);

void BM_ParseWalkBodyText(benchmark::State& state) {
  for (auto _ : state) {
    auto body = platform::parseBody(kWalk);
    benchmark::DoNotOptimize(body);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseWalkBodyText);

}  // namespace

int main(int argc, char** argv) {
  return lumivale::bench::runWithRatios(argc, argv, {{"BM_FramedWalkToItsHandler", "BM_ParseWalkBodyText"}});
}
