#pragma once
// The game server as a test scripts it: a listener on an ephemeral loopback port that speaks real
// frames. It runs on the test's own thread and does its work in `poll()`, which the client fixture
// calls at the start of every engine frame, so what the client sent is seen (and stamped with the
// game time) in the frame after it went out, without threads or sleeps. Tests push frames whole,
// split, several at once, malformed or as raw bytes, read back the exact bytes the client sent,
// close connections, refuse new ones and accept again on the same port.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_reader.h"

namespace lumivale::testing {

class ScriptedGameServer {
 public:
  // One frame the client sent.
  struct Frame {
    std::string cmd;
    std::string body;
    platform::Bytes bytes;   // the whole frame as it came: head and record
    double time = 0;         // game time of the poll that saw it
    size_t connection = 0;   // index of the connection it came on
  };

  ScriptedGameServer();
  ~ScriptedGameServer();
  ScriptedGameServer(const ScriptedGameServer&) = delete;
  ScriptedGameServer& operator=(const ScriptedGameServer&) = delete;

  uint16_t port() const { return port_; }

  // Closes the listener: connection attempts are refused until listenAgain().
  void stopListening();
  void listenAgain();
  bool listening() const { return listenFd_ >= 0; }

  // Accepts waiting connections and reads what arrived, without waiting.
  void poll();

  // Connections accepted so far, closed ones included; the latest is connectionCount() - 1.
  size_t connectionCount() const { return connections_.size(); }
  // Whether the connection is still open from the server's side (the client has not closed it).
  bool open(size_t connection) const;
  // Everything the client sent on a connection, byte for byte.
  const platform::Bytes& received(size_t connection) const;
  // Frames the client sent, in order, on every connection.
  const std::vector<Frame>& frames() const { return frames_; }
  std::vector<Frame> framesOf(std::string_view cmd) const;
  std::vector<Frame> framesOn(size_t connection) const;
  // Whether the bytes of a connection hold something that is not a frame.
  bool garbled(size_t connection) const;

  // To the latest connection.
  void push(platform::ByteView bytes);
  void push(std::string_view bytes) { push(platform::asBytes(bytes)); }
  void pushFrame(std::string_view cmd, std::string_view body);
  void pushTo(size_t connection, platform::ByteView bytes);
  // Closes the latest connection from the server's side.
  void closeConnection();
  void closeConnection(size_t connection);

  // A frame by hand: 4-byte big-endian length, then the MsgData record (0x0A cmd, 0x12 body). It
  // does not use the client's codec, so a test comparing bytes with it checks the codec too.
  static platform::Bytes frame(std::string_view cmd, std::string_view body);
  static platform::Bytes head(int32_t length);

 private:
  struct Connection {
    int fd = -1;
    platform::Bytes received;
    size_t parsed = 0;  // bytes of `received` already cut into frames
    bool garbled = false;
  };
  void openListener();
  void readFrom(size_t index);
  void cutFrames(size_t index);

  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::vector<Connection> connections_;
  std::vector<Frame> frames_;
};

}  // namespace lumivale::testing
