#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace lumivale::platform {

// `closed` means this side closed the client (the caller gave the connection up); `failed` is every
// other trouble: not connected yet, the peer gone, a read or write error, a time-out.
enum class TcpStatus { ok, closed, failed };

struct TcpResult {
  TcpStatus status = TcpStatus::ok;
  std::string error;
  bool ok() const noexcept { return status == TcpStatus::ok; }
  explicit operator bool() const noexcept { return ok(); }
};

// The game socket: one client per connection attempt. Connecting runs in the background; reading
// and writing are meant for the main thread, once per frame: available() says how much can be read
// now, read() takes exactly that much or less without waiting, writeAll() sends a whole frame.
// Every member is safe to call from any thread (one mutex guards the socket), but the intended split
// is: the client's own thread only runs the connect completion, the main thread does the rest.
class TcpClient {
 public:
  using ConnectCallback = std::function<void(bool connected)>;

  // A write blocks the main thread; a peer that stops reading must not stall the game for ever.
  static constexpr std::chrono::milliseconds kDefaultWriteTimeLimit{5000};

  // Does not throw: a client that could not get its resources (say, no file descriptors left)
  // fails its connectAsync with the reason.
  explicit TcpClient(std::chrono::milliseconds writeTimeLimit = kDefaultWriteTimeLimit) noexcept;
  // Closes and joins the client's thread. onComplete is not called once destruction has begun,
  // except a call already running, which is waited for. Do not destroy the client from onComplete.
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Resolves host and connects in the background, with a socket receive buffer of
  // receiveBufferBytes (0 keeps the system's). onComplete runs once, on the client's own thread,
  // with whether the socket is connected; it gets false when the attempt failed or close() came
  // first, never true after close(). Keep it short: it should only hand the news on. A second call
  // fails; the connection is not started then.
  TcpResult connectAsync(const std::string& host, std::uint16_t port, int receiveBufferBytes,
                         ConnectCallback onComplete);

  // The socket's own view: true from a successful connect until close(), a read or write error, or
  // a peer close seen by available().
  bool connected() const;

  // Bytes that read() can take now. When nothing is buffered it checks whether the peer has closed
  // (or reset) the connection and, if so, marks the client disconnected; bytes that arrived before
  // the close are still offered first.
  std::size_t available();

  // Reads exactly out.size() bytes, which must already be available; otherwise it fails without
  // taking anything, so a caller waiting for a whole record can try again next frame.
  TcpResult read(std::span<std::uint8_t> out);

  // Writes all bytes, blocking until they are handed to the system or the write time limit ends.
  // A time-out or error leaves the stream with a partial frame, so the client counts as
  // disconnected afterwards.
  TcpResult writeAll(std::span<const std::uint8_t> bytes);

  // Idempotent. Cancels a pending connect; once it returns, onComplete is not running and will
  // not report true. A failure is the system's error on closing the socket (the client is closed
  // all the same).
  TcpResult close();

 private:
  struct State;
  std::unique_ptr<State> state_;  // null when it could not be made
  std::string setupError_;
};

}  // namespace lumivale::platform
