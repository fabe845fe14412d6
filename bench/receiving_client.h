#pragma once
// A booted client whose receive step is fed from memory, for the benchmarks of received commands:
// every service runs as in the executable, but the connection loop and the heartbeat are stopped so
// that only the commands' road (read, decode, post, dispatch, handler) is measured. With `sendTo`
// the client also holds a connected socket to a scripted server, so that what the handlers send
// (follow-up requests) really goes out; the benchmark drains it with server.poll().

#include <chrono>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include <simdjson.h>

#include "core/net/heart_beat_connection.h"
#include "core/net/network_manager.h"
#include "app/boot/client_boot.h"
#include "core/services/game_root.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "platform/frame_codec.h"
#include "support/scripted_game_server.h"
#include "support/offline.h"

namespace lumivale::bench {

// The socket as the receive step sees it: frames appended by the benchmark, taken by the client.
struct MemorySource {
  platform::Bytes bytes;
  size_t taken = 0;
  size_t available() const { return bytes.size() - taken; }
  platform::TcpResult read(std::span<uint8_t> out) {
    std::memcpy(out.data(), bytes.data() + taken, out.size());
    taken += out.size();
    return {};
  }
  void add(platform::ByteView frame) {
    if (taken == bytes.size()) {
      bytes.clear();
      taken = 0;
    }
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
};

class ReceivingClient {
 public:
  static constexpr double kFrame = 1.0 / 60;

  explicit ReceivingClient(testing::ScriptedGameServer* sendTo = nullptr) : server_(sendTo) {
    engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
    ClientSettings settings = lumivale::testing::offlineSettings();
    settings.dataFolder = (std::filesystem::temp_directory_path() / "lumivale_bench_data").string();
    if (server_) {
      settings.socketPort = server_->port();
      engine_.addFrameStartHook([this] { server_->poll(); });
    }
    ClientBoot::applySettings(settings);
    ClientBoot::buildFirstScene(engine_);
    engine_.stepFrames(2);
    auto* services = &GameRoot::_rootObj->gameObject();
    network_ = services->GetComponent<NetworkManager>();
    if (server_) {
      // Let the first attempt connect; the loop is stopped afterwards, the socket stays.
      for (int i = 0; i < 600 && !(network_->client && network_->client->connected()); ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        engine_.step(kFrame);
      }
      network_->StopAllCoroutines();
    } else {
      network_->Release();
    }
    services->GetComponent<HeartBeatConnection>()->CancelInvoke();
    engine_.step(kFrame);
  }

  bool connected() const { return network_->client && network_->client->connected(); }

  // One engine frame in which the client reads what the source holds.
  void frame(MemorySource& source) {
    while (source.available() > 0) network_->receive(source);
    engine_.step(kFrame);
  }

  engine::Engine& engine() { return engine_; }

 private:
  testing::ScriptedGameServer* server_;
  engine::Engine engine_;
  NetworkManager* network_ = nullptr;
};

// The fastest parse of the same body text: simdjson's DOM, parser reused.
inline bool simdjsonParse(simdjson::dom::parser& parser, std::string_view text) {
  simdjson::dom::element root;
  return parser.parse(text.data(), text.size(), true).get(root) == simdjson::SUCCESS && root.is_object();
}

}  // namespace lumivale::bench
