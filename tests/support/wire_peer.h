#pragma once
// A client by hand for the tests of servers (the sandbox): a blocking loopback socket that sends
// frames and reads the frames that come back, with real-time limits (the server runs on its own
// thread; no game clock is involved).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/byte_reader.h"

namespace lumivale::testing {

class WirePeer {
 public:
  using Json = nlohmann::ordered_json;
  struct Frame {
    std::string cmd;
    Json body;
  };

  explicit WirePeer(uint16_t port);
  // With a receive buffer this small (set before connecting), so that a peer that stops reading
  // fills the system's buffers quickly.
  WirePeer(uint16_t port, int receiveBufferBytes);
  ~WirePeer();
  WirePeer(const WirePeer&) = delete;
  WirePeer& operator=(const WirePeer&) = delete;

  void send(std::string_view cmd, const Json& body);
  void sendRaw(platform::ByteView bytes);
  // The next frame, or nothing when none comes within the limit.
  std::optional<Frame> next(std::chrono::milliseconds limit = std::chrono::seconds(5));
  // The body of the next frame of `cmd`, skipping frames of other codes.
  std::optional<Json> expect(std::string_view cmd, std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Logs in with the token and answers the user id (0 when refused).
  int32_t login(const std::string& token);
  // Whether the server ends the connection within the limit.
  bool closedByServer(std::chrono::milliseconds limit = std::chrono::seconds(5));
  void close();
  int fd() const { return fd_; }

 private:
  bool fill(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  platform::Bytes buffer_;
  bool ended_ = false;
};

}  // namespace lumivale::testing
