#pragma once
// core/net: the game socket (framing, connection, login, keep-alive, sends). It may include
// core/bus, core/log, core/services, core/state, core/web, core/dialogs, platform and engine.
//
// The socket transport service: framing, the accepted-code table, the connection and the login.
//
// Every command is a 4-byte big-endian length followed by a MsgData record (code and compact JSON
// body). Sends go out at once on the main thread; each frame the service reads every complete
// command that has arrived, in order, and posts each to the bus when its code is accepted, until
// none is left or the frame's receive budget is spent; the rest waits for the next frame. The connection loop runs as a task: it tries
// every 3 seconds until the socket is up, then watches it every 5 seconds and starts over ("sd")
// when it was lost; each "sc" logs in.

#include <algorithm>
#include <any>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <concepts>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/bus/message.h"
#include "core/services/singleton.h"
#include "engine/task.h"
#include "platform/byte_reader.h"
#include "platform/frame_codec.h"
#include "platform/result.h"
#include "platform/tcp_client.h"

namespace lumivale {

class MessageDispatcher;

// Cuts the byte stream of one connection into frame bodies, at most one a call and never waiting.
// It takes from the source whatever has arrived into a buffer of its own, again and again while the
// source offers more (the system refills the socket's receive buffer as it is emptied), and cuts
// the frames from it: a frame larger than that receive buffer completes in one call when its bytes
// are there, and several small frames cost one read. The buffer grows only with bytes that arrived.
// The source is the socket, or anything with its `available()` and `read(span)` (tests, the
// fuzzer, the benchmark).
class FrameReader {
 public:
  // Bodies are JSON commands of a few kilobytes; a head above this is not a frame of ours.
  static constexpr int32_t kMaxBodyBytes = 4 * 1024 * 1024;

  enum class Status { Waiting, Body, BadHead, ReadFailed };
  struct Step {
    Status status = Status::Waiting;
    std::string error;
  };

  template <class Source>
  Step step(Source& source);

  // The body completed by the last step that answered Body; valid until the next step or reset.
  // platform::kReadPadding readable bytes follow it, so that its text is parsed where it lies.
  platform::ByteView body() const { return body_; }
  // A new connection: the next bytes are a head; what was buffered is dropped.
  void reset();

  bool isHead = true;  // the next bytes are a 4-byte head
  int32_t len = 0;     // the awaited body length

 private:
  // Frames cut from what is buffered, or Waiting when it holds no complete one.
  Step cut();

  // Room made for a read is filled by it: not zeroed first.
  template <class T>
  struct LeftAsIsAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = LeftAsIsAllocator<U>;
    };
    LeftAsIsAllocator() = default;
    template <class U>
    LeftAsIsAllocator(const LeftAsIsAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* at) noexcept {
      ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
  };
  std::vector<uint8_t, LeftAsIsAllocator<uint8_t>> buffer_;  // bytes taken from the source and not yet cut
  size_t start_ = 0;        // the first of them not cut yet
  platform::ByteView body_;
};

class NetworkManager : public Singleton<NetworkManager> {
 public:
  static constexpr float CONNECT_TIME_OUT = 3;
  static constexpr float KEEP_ALIVE_TIME_OUT = 5;
  static constexpr int kReceiveBufferBytes = 81900;

  // How long the receive step may go on reading commands in one frame (from the settings); at
  // least one complete command is always taken. The clock is replaceable for tests.
  static inline std::chrono::microseconds receiveBudget{2000};
  using ReceiveClock = std::chrono::steady_clock::time_point (*)();
  static inline ReceiveClock receiveClock = &std::chrono::steady_clock::now;

  void Init() override;
  void Release() override;

  // Sends `packet` now; callers pass the packet's own code as `networkMessage`. The time-out has no
  // effect (callers pass 20). Answers the code. Failures are counted, never reported to the caller.
  template <class T>
    requires std::derived_from<T, Message>
  std::string SendPacket(const std::string& networkMessage, const T& packet, int timeoutMessage = 20) {
    (void)timeoutMessage;
    sendPacket(packet);
    return networkMessage;
  }

  // Accepts the server's `code` from now on without sending it: for a push that answers another
  // command (the marriage notice "sc" answers a proposal, but the proposer never sends "sc").
  void acceptCode(const std::string& code);

  // Bus handlers of "sc", "sd" and "ae".
  void OnSocketConnected(const std::string& type, const std::any& param);
  void OnSocketDisConnected(const std::string& type, const std::any& param);
  void OnReceiveAe(const std::string& type, const std::any& param);

  // The first login: sends "bz" when the host has handed over a token.
  void login();
  // The login command itself: "bz" with the host's token; false when there is none to send.
  static bool sendLoginCommand();
  // Safe from a bus handler too: close() waits for a running connect completion, whose post never
  // waits on a drain.
  void CloseConnection();
  // Completion of a connection attempt, on the connect thread: only posts "sc".
  static void FinishConnection(MessageDispatcher* bus, bool connected);

  // The receive step on any byte source; each frame it runs on the socket. Complete commands are
  // decoded and posted in the order they came until none is left or the budget is spent.
  template <class Source>
  void receive(Source& source) {
    const auto started = receiveClock();
    long long taken = 0;
    long long nextCheck = 1;
    for (;;) {
      const FrameReader::Step step = reader.step(source);
      // A bad head closes the connection, and with it the socket that may be `source`; what came
      // before it is posted first.
      if (step.status != FrameReader::Status::Body) {
        postReceived();
        return handleStep(step);
      }
      onBody(reader.body());
      if (++taken < nextCheck) continue;
      const auto spent = receiveClock() - started;
      if (spent >= receiveBudget) return postReceived();
      nextCheck = taken + commandsBeforeNextCheck(taken, spent);
    }
  }
  // How many commands may go before the clock is read again: as many as fit, at the average cost
  // so far, in half of what is left of the budget, at least one and at most kMaxCommandsPerCheck.
  static constexpr long long kMaxCommandsPerCheck = 8;
  static long long commandsBeforeNextCheck(long long taken, std::chrono::steady_clock::duration spent) {
    const auto left = std::chrono::duration_cast<std::chrono::steady_clock::duration>(receiveBudget) - spent;
    if (spent.count() <= 0) return 1;
    const double fit = static_cast<double>(left.count()) / 2 * static_cast<double>(taken) / static_cast<double>(spent.count());
    return static_cast<long long>(std::clamp(fit, 1.0, static_cast<double>(kMaxCommandsPerCheck)));
  }
  // The commands of one receive step go to the bus together, in order.
  void postReceived();
  std::vector<std::any> received_;
  bool accepts(const std::string& code) const;
  // Whether the current attempt's connect completion has not come back yet.
  bool connectPending() const;

  std::unique_ptr<platform::TcpClient> client;
  FrameReader reader;
  bool _isKeepAlive = false;
  // Clients closed since the last "sc" that found it above 0: the next "sc" is a reconnection.
  int32_t connectCount = 0;
  bool isBegin = false;
  int32_t errorCount = 0;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  struct Attempt {
    std::atomic<bool> done{false};
  };

  engine::Task BeginTryConnect();
  engine::Task BeginConnection();
  void startAttempt();
  void sendPacket(const Message& packet);
  // Adds a code not accepted yet, with the first message sent under it if any.
  void addAccepted(const std::string& code, std::optional<Message> first);
  void sendLogin();
  void noteSendFailure();
  void handleStep(const FrameReader::Step& step);
  void onBody(platform::ByteView body);
  void fillAcceptedCodes();
  // Under `_msgIDDictLock`, after a code joined the table: readers see a set holding it.
  void publishAcceptedCodes();

  // Code -> the first message sent with it, or nothing for the codes accepted from the start.
  std::unordered_map<std::string, std::optional<Message>> _msgIDDict;
  mutable std::mutex _msgIDDictLock;
  // The table's codes for the receive path, read without a lock. Each new code publishes a new
  // set; the old ones stay until the service goes, since a reader may still be looking at one
  // (one set per distinct code, so the count is bounded).
  using CodeSet = std::unordered_set<std::string>;
  std::atomic<const CodeSet*> acceptedCodes_{nullptr};
  std::vector<std::unique_ptr<const CodeSet>> codeSets_;
  // The code the receive step accepted last (codes never leave the table): a run of one code
  // skips the set.
  std::string lastAccepted_;
  std::shared_ptr<Attempt> attempt_;
  // Each attempt gets a new serial; "bz" goes out at most once per serial.
  uint64_t connectionSerial_ = 0;
  uint64_t loginSerial_ = 0;
};

template <class Source>
FrameReader::Step FrameReader::step(Source& source) {
  for (;;) {
    Step cutOne = cut();
    if (cutOne.status != Status::Waiting) return cutOne;
    const size_t ready = source.available();
    if (ready == 0) return {};
    // Only an unfinished frame is left in front: move it to the start before adding to it.
    if (start_ > 0) {
      buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
      start_ = 0;
    }
    const size_t had = buffer_.size();
    if (const size_t need = had + ready + platform::kReadPadding; buffer_.capacity() < need)
      buffer_.reserve(std::max(need, buffer_.capacity() * 2));
    buffer_.resize(had + ready);
    if (auto r = source.read(std::span<uint8_t>(buffer_).subspan(had)); !r) {
      buffer_.resize(had);
      return {Status::ReadFailed, r.error};
    }
  }
}

}  // namespace lumivale
