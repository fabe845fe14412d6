#pragma once
// A logged-in client over the scripted game server and the scripted web interface, for the
// features' panels: the signed-in user, the interface canvas and what every room's scene file
// places around the panels (the confirm dialog's opener, the joystick's holder, the bottom bar).

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bus/message.h"
#include "support/client_fixture.h"
#include "support/web_test_server.h"

namespace lumivale::testing {

class WebClientFixture : public ClientFixture {
 protected:
  static constexpr int32_t kOwnId = 12;

  // Logs in, makes user kOwnId ("me") the signed-in user and places the room's interface.
  void SetUp() override;
  void TearDown() override;
  ClientSettings settings() const override { return web.pointSettings(ClientFixture::settings()); }

  // Frames until the web interface has seen `n` requests to `path` and the client has had a
  // moment to read the answers.
  bool waitForWeb(std::string_view path, size_t n = 1);
  // Frames for `seconds` of game time while the answers come in.
  void settle(double seconds = 0.2);
  // Whether every background post of the scenes' objects has been handed its answer: served by
  // the web interface is not yet read by the client on a busy machine.
  bool postsAnswered();
  // The form of the last request to `path`.
  std::vector<std::pair<std::string, std::string>> formOf(std::string_view path) const;
  // The bodies the server received under `cmd`, in order.
  std::vector<Json> bodies(std::string_view cmd) const;
  // Pushes a command and steps until the client has handled it.
  void push(const std::string& code, const Json& body);

  WebTestServer web;

 private:
  std::map<std::string, size_t> pushed_;
};

}  // namespace lumivale::testing
