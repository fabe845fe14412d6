#pragma once
// A sandbox on free loopback ports for the tests of its features, and users that log in and enter
// scene 3 through a socket of their own.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sandbox_server.h"
#include "support/wire_peer.h"

namespace lumivale::testing {

struct SandboxLoopbackTest : ::testing::Test {
  void start(int bots = 0) {
    options.socketPort = 0;
    options.webPort = 0;
    options.botsPerScene = bots;
    server.emplace(options);
    ASSERT_EQ(server->start(), std::nullopt);
  }
  // Logs in and enters scene 3; answers the user id (0 when the scene was not entered) and keeps
  // the scene's reply in `entered`.
  int32_t enter(WirePeer& peer, const std::string& token) {
    const int32_t id = peer.login(token);
    peer.send("bc", nlohmann::ordered_json{{"scene_id", 3}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
    entered = peer.expect("bc");
    return entered ? id : 0;
  }
  sandbox::SandboxServer::Options options;
  std::optional<sandbox::SandboxServer> server;
  std::optional<nlohmann::ordered_json> entered;
};

}  // namespace lumivale::testing
