/*
 * Plays the game server over real loopback sockets without a thread of its own. Each poll accepts
 * waiting clients, then drains every open socket into that connection's buffer and cuts complete
 * frames from it into one list shared by all connections. Connections are never removed from their
 * vector, so an index stays valid after a close and a descriptor of -1 marks the closed ones.
 * Pushes write straight to the socket and do not depend on poll, except that a connection must
 * have been accepted first.
 */
#include "support/scripted_game_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/engine.h"
#include "platform/frame_codec.h"

namespace lumivale::testing {
namespace {

// Reads errno for the message, so it has to be called directly after the failing call, before
// another one can overwrite it.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("scripted game server: " + what + ": " + std::strerror(errno));
}

// Writes seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes
// 0xAC 0x02: the low seven bits are 0x2C, marked with 0x80, and 300 >> 7 leaves 2.
void appendVarint(platform::Bytes& out, size_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<uint8_t>(value));
}

// An empty text writes nothing at all, neither tag nor length, which is how protobuf's proto3
// encodes a default value.
void appendField(platform::Bytes& out, uint8_t tag, std::string_view text) {
  if (text.empty()) return;
  out.push_back(tag);
  appendVarint(out, text.size());
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

ScriptedGameServer::ScriptedGameServer() { openListener(); }

ScriptedGameServer::~ScriptedGameServer() {
  stopListening();
  for (auto& c : connections_)
    if (c.fd >= 0) ::close(c.fd);
}

// Used for the first start and for listening again. port_ is 0 the first time, so the kernel picks
// a port; it is stored at the end, and a later call binds the same number, which the client
// already has in its settings.
void ScriptedGameServer::openListener() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) fail("socket");
  int on = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port_);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) fail("bind");
  if (::listen(listenFd_, 16) != 0) fail("listen");
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
}

// The -1 makes a second call harmless and is what listening(), poll() and listenAgain() go by.
// Connections already accepted stay open.
void ScriptedGameServer::stopListening() {
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

void ScriptedGameServer::listenAgain() {
  if (listenFd_ < 0) openListener();
}

void ScriptedGameServer::poll() {
  // The listener is non-blocking, so accept4 fails as soon as no client is waiting and the loop
  // ends without a pause.
  while (listenFd_ >= 0) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    // Small writes go out at once, so a split push really arrives as separate segments.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    connections_.push_back(Connection{fd, {}, 0, false});
  }
  for (size_t i = 0; i < connections_.size(); ++i) readFrom(i);
}

// Reads until the socket is empty or the client is gone. A closed connection is skipped, but its
// buffer and frames remain for the test to look at.
void ScriptedGameServer::readFrom(size_t index) {
  Connection& c = connections_[index];
  if (c.fd < 0) return;
  // Acknowledge at once: the client does not disable Nagle, so a small frame it writes while an
  // earlier one is unacknowledged would otherwise wait for the delayed acknowledgement (up to 40 ms
  // of real time, hundreds of simulated frames).
  int on = 1;
  ::setsockopt(c.fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
  uint8_t buffer[8192];
  for (;;) {
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      // The quick acknowledgement mode is not permanent in Linux, so it is asked for again after
      // each successful read.
      c.received.insert(c.received.end(), buffer, buffer + n);
      ::setsockopt(c.fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0 && errno == EINTR) continue;
    // End of stream or a reset: the client has gone.
    ::close(c.fd);
    c.fd = -1;
    break;
  }
  // Runs after a close as well, so frames that arrived just before the client hung up are still
  // recorded.
  cutFrames(index);
}

// Cuts as many whole frames as the buffer holds and leaves a partial one for a later poll. With a
// head that says 8, the frame takes 12 bytes; if 10 have come, nothing is cut yet. Once a
// connection is garbled its frame borders are unknown, so no more frames are cut from it, though
// its bytes are still collected.
void ScriptedGameServer::cutFrames(size_t index) {
  Connection& c = connections_[index];
  while (!c.garbled && c.received.size() - c.parsed >= platform::kFrameHeadBytes) {
    const uint8_t* at = c.received.data() + c.parsed;
    const int32_t length = static_cast<int32_t>(platform::loadBigEndian32(at));
    // A head with its top bit set reads as negative. It is refused before the cast to size_t would
    // turn it into a huge length.
    if (length < 0) {
      c.garbled = true;
      break;
    }
    const size_t total = platform::kFrameHeadBytes + static_cast<size_t>(length);
    if (c.received.size() - c.parsed < total) break;
    auto record = platform::decodeMsgData(platform::ByteView(at + platform::kFrameHeadBytes, static_cast<size_t>(length)));
    if (!record) {
      c.garbled = true;
      break;
    }
    const auto* engine = engine::Engine::current();
    // The time is that of the running engine, or 0 when a test polls the server without one.
    frames_.push_back(Frame{record->cmd, record->body, platform::Bytes(at, at + total), engine ? engine->time() : 0.0,
                            index});
    // Only the offset moves; the bytes stay in place because received() gives back everything the
    // client sent.
    c.parsed += total;
  }
}

bool ScriptedGameServer::open(size_t connection) const { return connections_.at(connection).fd >= 0; }

const platform::Bytes& ScriptedGameServer::received(size_t connection) const {
  return connections_.at(connection).received;
}

bool ScriptedGameServer::garbled(size_t connection) const { return connections_.at(connection).garbled; }

std::vector<ScriptedGameServer::Frame> ScriptedGameServer::framesOf(std::string_view cmd) const {
  std::vector<Frame> out;
  for (const auto& f : frames_)
    if (f.cmd == cmd) out.push_back(f);
  return out;
}

std::vector<ScriptedGameServer::Frame> ScriptedGameServer::framesOn(size_t connection) const {
  std::vector<Frame> out;
  for (const auto& f : frames_)
    if (f.connection == connection) out.push_back(f);
  return out;
}

void ScriptedGameServer::push(platform::ByteView bytes) {
  if (connections_.empty()) throw std::logic_error("scripted game server: no connection to push to");
  pushTo(connections_.size() - 1, bytes);
}

void ScriptedGameServer::pushFrame(std::string_view cmd, std::string_view body) { push(frame(cmd, body)); }

// Returns once the kernel has taken all bytes, which may need several sends. An unknown index
// throws out_of_range, a closed connection logic_error.
void ScriptedGameServer::pushTo(size_t connection, platform::ByteView bytes) {
  const int fd = connections_.at(connection).fd;
  if (fd < 0) throw std::logic_error("scripted game server: the connection is closed");
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a client that has gone into an error; otherwise SIGPIPE could
    // end the test program.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      pollfd p{fd, POLLOUT, 0};
      // The client reads in frames the test steps; a push larger than the socket buffers is a test
      // mistake, and this limit turns it into a failure instead of a hang.
      if (::poll(&p, 1, 5000) <= 0) fail("push did not drain");
      continue;
    }
    fail("send");
  }
}

void ScriptedGameServer::closeConnection() {
  if (!connections_.empty()) closeConnection(connections_.size() - 1);
}

// Closing twice does nothing the second time, since the descriptor is -1 by then.
void ScriptedGameServer::closeConnection(size_t connection) {
  Connection& c = connections_.at(connection);
  if (c.fd >= 0) ::close(c.fd);
  c.fd = -1;
}

// Takes any length, negative ones too, so a test can send a head that does not match what follows.
platform::Bytes ScriptedGameServer::head(int32_t length) {
  platform::Bytes out(platform::kFrameHeadBytes);
  platform::storeBigEndian32(out.data(), static_cast<uint32_t>(length));
  return out;
}

// frame("bz", "{}") gives a record of 8 bytes, 0A 02 62 7A 12 02 7B 7D, behind the head 00 00 00
// 08.
platform::Bytes ScriptedGameServer::frame(std::string_view cmd, std::string_view body) {
  platform::Bytes record;
  appendField(record, 0x0A, cmd);
  appendField(record, 0x12, body);
  platform::Bytes out = head(static_cast<int32_t>(record.size()));
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

}  // namespace lumivale::testing
