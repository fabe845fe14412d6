/*
 * Speaks the game server's framing over a plain blocking socket. Outgoing messages are framed by
 * the scripted server's own encoder; incoming bytes gather in one buffer, which next() cuts into
 * frames and fill() extends. Deadlines are fixed once on the steady clock and passed down, so
 * skipped frames and partial reads do not prolong a wait. The end of the stream is remembered, and
 * frames already buffered can still be read after it.
 */
#include "support/wire_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/frame_codec.h"
#include "support/scripted_game_server.h"

namespace lumivale::testing {

WirePeer::WirePeer(uint16_t port) : WirePeer(port, 0) {}

WirePeer::WirePeer(uint16_t port, int receiveBufferBytes) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ >= 0 && receiveBufferBytes > 0)
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    throw std::runtime_error("wire peer: cannot connect to port " + std::to_string(port));
  // Small frames go out at once instead of waiting to be merged with later ones.
  int on = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

WirePeer::~WirePeer() { close(); }

void WirePeer::close() {
  if (fd_ >= 0) ::close(fd_);
  // Marks the socket as closed, so the destructor may run after an explicit close() without
  // closing a descriptor that has since been reused.
  fd_ = -1;
}

void WirePeer::sendRaw(platform::ByteView bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
    // closed by the server into an error here rather than a signal that ends the test process.
    const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("wire peer: send failed");
    done += static_cast<size_t>(n);
  }
}

void WirePeer::send(std::string_view cmd, const Json& body) { sendRaw(ScriptedGameServer::frame(cmd, body.dump())); }

// Does at most one read. False means the time ran out, polling failed or the stream ended; only
// the last sets ended_.
bool WirePeer::fill(std::chrono::steady_clock::time_point deadline) {
  if (ended_ || fd_ < 0) return false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
  uint8_t chunk[4096];
  const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
  if (n <= 0) {
    ended_ = true;
    return false;
  }
  buffer_.insert(buffer_.end(), chunk, chunk + n);
  return true;
}

std::optional<WirePeer::Frame> WirePeer::next(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // The buffer is examined before the socket, so several frames from one read come out one per
    // call, even with a limit of zero. The length does not count the head: a length of 10 needs
    // kFrameHeadBytes + 10 bytes.
    if (buffer_.size() >= platform::kFrameHeadBytes) {
      const auto length = static_cast<size_t>(platform::loadBigEndian32(buffer_.data()));
      if (buffer_.size() >= platform::kFrameHeadBytes + length) {
        auto record = platform::decodeMsgData(platform::ByteView(buffer_.data() + platform::kFrameHeadBytes, length));
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(platform::kFrameHeadBytes + length));
        if (!record) throw std::runtime_error("wire peer: the server sent a bad record: " + record.error());
        return Frame{record->cmd, Json::parse(record->body)};
      }
    }
    if (!fill(deadline)) return std::nullopt;
  }
}

std::optional<WirePeer::Json> WirePeer::expect(std::string_view cmd, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamped at zero so that a spent limit still lets buffered frames be examined.
    auto frame = next(std::max(left, std::chrono::milliseconds(0)));
    if (!frame) return std::nullopt;
    if (frame->cmd == cmd) return std::move(frame->body);
  }
}

int32_t WirePeer::login(const std::string& token) {
  send("bz", Json{{"type", 0}, {"uuid", token}, {"from", ""}, {"source", ""}});
  auto reply = expect("bz");
  // No reply within the limit gives 0 just as a refusal does.
  if (!reply || !reply->contains("user_id")) return 0;
  return (*reply)["user_id"].get<int32_t>();
}

bool WirePeer::closedByServer(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ended_ && std::chrono::steady_clock::now() < deadline) fill(deadline);
  return ended_;
}

}  // namespace lumivale::testing
