#pragma once
// core/net: the game socket (framing, connection, login, keep-alive, sends). It may include
// core/bus, core/log, core/services, core/state, core/web, core/dialogs, platform and engine.
//
// The socket transport service: framing, the accepted-code table, the connection and the login.
//
// Every command is a 4-byte big-endian length followed by a MsgData record (code and compact JSON
// body). Sends go out at once on the main thread; each frame the service reads at most one command
// and posts it to the bus when its code is accepted. The connection loop runs as a task: it tries
// every 3 seconds until the socket is up, then watches it every 5 seconds and starts over ("sd")
// when it was lost; each "sc" logs in.

#include <algorithm>
#include <any>
#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "core/bus/message.h"
#include "core/services/singleton.h"
#include "engine/task.h"
#include "platform/byte_reader.h"
#include "platform/frame_codec.h"
#include "platform/result.h"
#include "platform/tcp_client.h"

namespace lumivale {

class MessageDispatcher;

// Cuts the byte stream of one connection into frame bodies, at most one a call and never waiting:
// the head once its four bytes are there, then the body as it arrives, complete in the call in
// which its last byte arrives. Taking the body in pieces lets a frame larger than the socket's
// receive buffer complete too. The source is the socket, or anything with its `available()` and
// `read(span)` (tests, the fuzzer, the benchmark).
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

  // The body completed by the last step that answered Body.
  platform::ByteView body() const { return body_; }
  // A new connection: the next bytes are a head.
  void reset();

  bool isHead = true;  // the next bytes are a 4-byte head
  int32_t len = 0;     // the awaited body length

 private:
  platform::Bytes body_;
};

class NetworkManager : public Singleton<NetworkManager> {
 public:
  static constexpr float CONNECT_TIME_OUT = 3;
  static constexpr float KEEP_ALIVE_TIME_OUT = 5;
  static constexpr int kReceiveBufferBytes = 81900;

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

  // The receive step on any byte source; each frame it runs on the socket.
  template <class Source>
  void receive(Source& source) {
    handleStep(reader.step(source));
  }
  // A frame body as the bus carries it: the record's code and the body's members.
  static platform::Result<Message> decodeFrame(platform::ByteView body);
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
  void sendLogin();
  void noteSendFailure();
  void handleStep(const FrameReader::Step& step);
  void onBody(platform::ByteView body);
  void fillAcceptedCodes();

  // Code -> the first message sent with it, or nothing for the codes accepted from the start.
  std::unordered_map<std::string, std::optional<Message>> _msgIDDict;
  mutable std::mutex _msgIDDictLock;
  std::shared_ptr<Attempt> attempt_;
  // Each attempt gets a new serial; "bz" goes out at most once per serial.
  uint64_t connectionSerial_ = 0;
  uint64_t loginSerial_ = 0;
};

template <class Source>
FrameReader::Step FrameReader::step(Source& source) {
  if (isHead) {
    if (source.available() < platform::kFrameHeadBytes) return {};
    std::array<uint8_t, platform::kFrameHeadBytes> head{};
    if (auto r = source.read(head); !r) return {Status::ReadFailed, r.error};
    const int32_t length = platform::readFrameLength(head);
    if (length < 0 || length > kMaxBodyBytes) {
      reset();
      return {Status::BadHead, "frame head announces " + std::to_string(length) + " bytes"};
    }
    len = length;
    isHead = false;
    body_.clear();
  }
  const size_t missing = static_cast<size_t>(len) - body_.size();
  if (missing > 0) {
    const size_t ready = std::min(source.available(), missing);
    if (ready > 0) {
      const size_t had = body_.size();
      body_.resize(had + ready);
      if (auto r = source.read(std::span<uint8_t>(body_).subspan(had)); !r) {
        body_.resize(had);
        return {Status::ReadFailed, r.error};
      }
    }
    if (body_.size() < static_cast<size_t>(len)) return {};
  }
  isHead = true;
  len = 0;
  return {Status::Body, {}};
}

}  // namespace lumivale
