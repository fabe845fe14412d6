#include "platform/tcp_client.h"

#include <poll.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include <asio.hpp>

namespace lumivale::platform {
namespace {

using asio::ip::tcp;

TcpResult failed(std::string why) { return {TcpStatus::failed, std::move(why)}; }
TcpResult closedResult() { return {TcpStatus::closed, "connection closed"}; }

bool wouldBlock(const std::error_code& ec) {
  return ec == asio::error::would_block || ec == asio::error::try_again;
}

}  // namespace

struct TcpClient::State {
  explicit State(std::chrono::milliseconds limit) : writeTimeLimit(limit) {}

  const std::chrono::milliseconds writeTimeLimit;
  asio::io_context io{1};
  tcp::resolver resolver{io};
  tcp::socket socket{io};
  std::thread thread;

  // Guards everything below and every use of socket and resolver.
  mutable std::mutex mutex;
  bool started = false;
  bool isConnected = false;
  bool isClosed = false;
  int receiveBufferBytes = 0;
  unsigned quietAsks = 0;  // asks that found nothing buffered since the last peek
  tcp::resolver::results_type endpoints;
  tcp::resolver::results_type::const_iterator nextEndpoint;
  ConnectCallback onComplete;

  // Held while onComplete runs, so that close() can wait for a running completion to end.
  std::mutex completionMutex;
  bool destroying = false;  // guarded by completionMutex

  // Lets close() called from inside onComplete skip the completion lock it already holds.
  static thread_local const State* completing;

  void markLost() { isConnected = false; }

  // Starts the next endpoint's connect; false when none is left. Called with mutex held.
  bool connectNextLocked() {
    while (nextEndpoint != endpoints.end()) {
      const tcp::endpoint ep = nextEndpoint->endpoint();
      ++nextEndpoint;
      std::error_code ec;
      socket.close(ec);
      socket.open(ep.protocol(), ec);
      if (ec) continue;
      // Before connect, so that the window the peer is offered matches the buffer.
      if (receiveBufferBytes > 0) {
        socket.set_option(asio::socket_base::receive_buffer_size(receiveBufferBytes), ec);
      }
      socket.async_connect(ep, [this](const std::error_code& e) { onConnected(e); });
      return true;
    }
    return false;
  }

  void onResolved(const std::error_code& ec, tcp::resolver::results_type results) {
    {
      std::lock_guard lock(mutex);
      if (!isClosed && !ec) {
        endpoints = std::move(results);
        nextEndpoint = endpoints.begin();
        if (connectNextLocked()) return;
      }
    }
    finish();
  }

  void onConnected(const std::error_code& ec) {
    {
      std::lock_guard lock(mutex);
      if (!isClosed) {
        if (!ec) {
          std::error_code nb;
          // Reads and writes on the main thread must never wait inside the socket; the write
          // loop waits in poll() with a limit instead.
          socket.non_blocking(true, nb);
          isConnected = !nb;
          // Commands are small and often answer each other; Nagle's wait for the previous
          // segment's acknowledgement would add up to tens of milliseconds to each.
          std::error_code nd;
          socket.set_option(tcp::no_delay(true), nd);
        } else if (connectNextLocked()) {
          return;
        }
      }
    }
    finish();
  }

  void finish() {
    std::lock_guard completionLock(completionMutex);
    if (destroying || !onComplete) return;
    bool result;
    {
      std::lock_guard lock(mutex);
      result = isConnected && !isClosed;
    }
    ConnectCallback callback = std::move(onComplete);
    onComplete = nullptr;
    completing = this;
    try {
      callback(result);
    } catch (...) {
      // An exception must not end the client's thread (and with it the program).
    }
    completing = nullptr;
  }
};

thread_local const TcpClient::State* TcpClient::State::completing = nullptr;

TcpClient::TcpClient(std::chrono::milliseconds writeTimeLimit) noexcept {
  try {
    state_ = std::make_unique<State>(writeTimeLimit);
  } catch (const std::exception& e) {
    try {
      setupError_ = std::string("TCP client could not be created: ") + e.what();
    } catch (...) {
    }
  }
}

TcpClient::~TcpClient() {
  if (!state_) return;
  {
    std::unique_lock completionLock(state_->completionMutex, std::defer_lock);
    if (State::completing != state_.get()) completionLock.lock();
    state_->destroying = true;
  }
  (void)close();
  state_->io.stop();
  if (state_->thread.joinable()) state_->thread.join();
}

TcpResult TcpClient::connectAsync(const std::string& host, std::uint16_t port,
                                  int receiveBufferBytes, ConnectCallback onComplete) {
  if (!state_) return failed(setupError_);
  State& s = *state_;
  {
    std::lock_guard lock(s.mutex);
    if (s.isClosed) return closedResult();
    if (s.started) return failed("this client has already been used for a connection attempt");
    s.started = true;
    s.receiveBufferBytes = receiveBufferBytes;
    s.onComplete = std::move(onComplete);
    try {
      s.resolver.async_resolve(host, std::to_string(port), tcp::resolver::numeric_service,
                               [&s](const std::error_code& ec, tcp::resolver::results_type r) {
                                 s.onResolved(ec, std::move(r));
                               });
    } catch (const std::exception& e) {
      s.isClosed = true;
      return failed(std::string("connect failed to start: ") + e.what());
    }
  }
  try {
    s.thread = std::thread([&s] {
      try {
        s.io.run();
      } catch (...) {
        // Handlers catch their own failures; nothing else may escape the thread.
      }
    });
  } catch (const std::exception& e) {
    (void)close();
    return failed(std::string("connect thread failed to start: ") + e.what());
  }
  return {};
}

bool TcpClient::connected() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return state_->isConnected && !state_->isClosed;
}

std::size_t TcpClient::available() {
  if (!state_) return 0;
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (!s.isConnected || s.isClosed) return 0;
  std::error_code ec;
  std::size_t n = s.socket.available(ec);
  if (ec) {
    s.markLost();
    return 0;
  }
  if (n > 0) return n;
  // Nothing buffered: a peek tells a quiet peer (would block) from a closed one (end of file) or a
  // reset one (error). It costs more than the count, and a client asks every frame: a quiet
  // connection is peeked at on every 8th ask, so a closed one is still seen within a few frames.
  if (++s.quietAsks % 8 != 1) return 0;
  std::uint8_t probe;
  const std::size_t peeked = s.socket.receive(asio::buffer(&probe, 1), asio::socket_base::message_peek, ec);
  if (wouldBlock(ec)) return 0;
  if (ec) {
    s.markLost();
    return 0;
  }
  if (peeked == 0) return 0;
  n = s.socket.available(ec);
  return ec ? 0 : n;
}

TcpResult TcpClient::read(std::span<std::uint8_t> out) {
  if (!state_) return failed(setupError_);
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (s.isClosed) return closedResult();
  if (!s.isConnected) return failed("not connected");
  if (out.empty()) return {};
  std::error_code ec;
  const std::size_t ready = s.socket.available(ec);
  if (ec) {
    s.markLost();
    return failed(ec.message());
  }
  if (ready < out.size()) {
    return failed("only " + std::to_string(ready) + " of " + std::to_string(out.size()) +
                  " bytes available");
  }
  std::size_t done = 0;
  while (done < out.size()) {
    done += s.socket.read_some(asio::buffer(out.data() + done, out.size() - done), ec);
    if (ec) {
      s.markLost();
      return failed(ec.message());
    }
  }
  return {};
}

TcpResult TcpClient::writeAll(std::span<const std::uint8_t> bytes) {
  if (!state_) return failed(setupError_);
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (s.isClosed) return closedResult();
  if (!s.isConnected) return failed("not connected");
  const auto deadline = std::chrono::steady_clock::now() + s.writeTimeLimit;
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::error_code ec;
    done += s.socket.write_some(asio::buffer(bytes.data() + done, bytes.size() - done), ec);
    if (!ec) continue;
    if (!wouldBlock(ec)) {
      s.markLost();
      return failed(ec.message());
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      s.markLost();
      return failed("write timed out");
    }
    pollfd p{s.socket.native_handle(), POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
      s.markLost();
      return failed(std::error_code(errno, std::generic_category()).message());
    }
  }
  return {};
}

TcpResult TcpClient::close() {
  if (!state_) return {};
  State& s = *state_;
  std::unique_lock completionLock(s.completionMutex, std::defer_lock);
  if (State::completing != &s) completionLock.lock();
  std::lock_guard lock(s.mutex);
  if (s.isClosed) return {};
  s.isClosed = true;
  s.isConnected = false;
  s.resolver.cancel();
  std::error_code ec;
  if (s.socket.is_open()) s.socket.close(ec);
  if (ec) return failed(ec.message());
  return {};
}

}  // namespace lumivale::platform
