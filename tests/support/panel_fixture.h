#pragma once
// A logged-in client with an interface canvas, the own avatar tagged "Player" and a scripted web
// interface that also serves item pictures; for the menus and panels of the scene.

#include <string>
#include <vector>

#include "core/bus/message.h"
#include "platform/byte_reader.h"
#include "support/client_fixture.h"
#include "support/web_test_server.h"

namespace lumivale::testing {

class PanelFixture : public ClientFixture {
 protected:
  static constexpr int32_t kOwnId = 4100;

  void SetUp() override;
  void TearDown() override;
  ClientSettings settings() const override { return web.pointSettings(ClientFixture::settings()); }

  // Frames until the web interface has seen `n` requests to `path` and the client has had a
  // moment to read the answers.
  bool waitForWeb(std::string_view path, size_t n = 1);
  // Frames for `seconds` of game time, with the web answers read in between.
  void settle(double seconds = 0.1);
  // Bodies the server received for a code, in order, as JSON.
  std::vector<Json> bodies(std::string_view cmd) const;
  // The form of the last request to `path`.
  std::vector<std::pair<std::string, std::string>> formOf(std::string_view path) const;
  // Serves a small picture for an item kind under the resource root.
  void servePicture(const std::string& spId);
  static platform::Bytes png();

  WebTestServer web;
  engine::GameObject* player = nullptr;
};

}  // namespace lumivale::testing
