#pragma once
// Boots the client as the executable does, against the scripted game server, on the simulated
// clock: the platform is Android, the host is a RecordingHost and the host has handed over a token.
// Every frame starts by letting a pending connect attempt complete (a loopback connect takes a
// fraction of a millisecond of real time, but would otherwise race the simulated frames) and by
// polling the scripted server, so tests use plain engine.advance / runUntil and check timing on
// game time.

#include <gtest/gtest.h>

#include <any>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/services/client_settings.h"
#include "core/bus/message.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "platform/host_bridge.h"
#include "support/scripted_game_server.h"

namespace lumivale {
class NetworkManager;
class SocketBaseModel;
}  // namespace lumivale

namespace lumivale::testing {

class ClientFixture : public ::testing::Test {
 protected:
  static constexpr const char* kToken = "tok-3f9a-77";
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override;
  void TearDown() override;

  // The settings the executable would read, pointing at the scripted server; the web interface and
  // the files at a port that refuses.
  virtual ClientSettings settings() const;
  // Boots the client; the first frames then create the services and start connecting.
  void startClient();
  // Boots and steps until the first "bz" has reached the server.
  void startAndLogIn();

  // Steps frames until the predicate holds or `limitSeconds` of game time pass.
  bool runUntil(const std::function<bool()>& predicate, double limitSeconds = 10);
  // The same for a peer that answers on a thread of its own (the sandbox): a millisecond of real
  // time passes between frames while the predicate does not hold.
  bool runUntilAnswered(const std::function<bool()>& predicate, double limitSeconds = 10);
  // Until the server has seen `count` frames of `cmd` in all.
  bool waitForFrames(std::string_view cmd, size_t count, double limitSeconds = 10);
  // Until the client's receive step has read a frame of `cmd` ("msgID==" line).
  bool waitForDecoded(std::string_view cmd, size_t count = 1, double limitSeconds = 10);
  // Steps frames for `seconds` of game time and answers the game times of the frames in which
  // `counter` went up (once per step up).
  std::vector<double> timesWhen(const std::function<size_t()>& counter, double seconds);

  // The services, looked up without creating anything.
  NetworkManager* network() const;
  SocketBaseModel* model() const;
  // Messages the bus delivered under `type` from now on, in order.
  const std::deque<std::any>& listen(const std::string& type);

  size_t logCount(std::string_view fragment) const { return log.count(fragment); }
  size_t toastCount(std::string_view text) const;
  // An interface root in the current scene (after startClient: booting replaces the scene).
  engine::GameObject* addCanvas();

  engine::LogCapture log;
  platform::RecordingHost host;
  ScriptedGameServer server;
  engine::Engine engine;

 private:
  void awaitConnectCompletion() const;
  std::deque<std::deque<std::any>> listened_;
};

}  // namespace lumivale::testing
