#pragma once
// A sandbox on free loopback ports for tests that play its clients by hand (WirePeer): players log
// in and enter one scene, and what the server logs is kept.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sandbox_server.h"
#include "support/wire_peer.h"

namespace lumivale::testing {

// The code the sandbox logged for the user's last captcha. The line reaches the log on the server's
// thread after the picture was served, so it is waited for (two seconds at most; empty if none).
inline std::string loggedCaptchaCode(const std::function<std::vector<std::string>()>& lines, int32_t userId) {
  const std::string prefix = "captcha of user " + std::to_string(userId) + ": ";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  do {
    const std::vector<std::string> now = lines();
    for (auto it = now.rbegin(); it != now.rend(); ++it)
      if (auto at = it->find(prefix); at != std::string::npos) return it->substr(at + prefix.size(), 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < until);
  return {};
}

class SandboxSceneFixture : public ::testing::Test {
 protected:
  using Json = nlohmann::ordered_json;
  static constexpr int32_t kScene = 3;

  void SetUp() override {
    options.socketPort = 0;
    options.webPort = 0;
    options.log = [this](std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    };
    server.emplace(options);
    ASSERT_EQ(server->start(), std::nullopt);
  }
  void TearDown() override { server.reset(); }

  // Logs in, enters the scene at the position and answers the user id and the reply's players.
  int32_t enter(WirePeer& peer, const std::string& token, Json* users = nullptr, const char* x = "0", const char* z = "0") {
    const int32_t id = peer.login(token);
    peer.send("bc", Json{{"scene_id", kScene}, {"pos_x", x}, {"pos_y", "0"}, {"pos_z", z}});
    const auto reply = peer.expect("bc");
    if (!reply) return 0;
    if (users) *users = reply->value("users", Json::array());
    return id;
  }
  // The server's log lines holding `part`.
  size_t logged(std::string_view part) {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& l : lines_) n += l.find(part) != std::string::npos;
    return n;
  }

  // The server's log lines so far.
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::string captchaCode(int32_t userId) {
    return loggedCaptchaCode([this] { return lines(); }, userId);
  }

  sandbox::SandboxServer::Options options;
  std::optional<sandbox::SandboxServer> server;

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace lumivale::testing
