#include "core/net/network_manager.h"

#include <exception>
#include <stdexcept>

#include "core/state/base_data.h"
#include "core/bus/e_model_message.h"
#include "core/services/game_root.h"
#include "core/web/global_vars.h"
#include "core/log/log4u.h"
#include "core/bus/message_dispatcher.h"
#include "core/bus/message_handler.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/net/send_message_simple.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "platform/json_body.h"

namespace lumivale {
namespace {

// Codes the server may send before the client has sent them; every sent code joins them.
constexpr const char* kAcceptedAtStart[] = {
    "ia", "aw", "bd", "be", "bi", "by", "hh", "ca", "cb", "bw", "tu", "im", "tb", "tc", "td", "ta", "tg",
    "de", "da", "di", "dg", "ja", "jt", "jb", "jc", "dr", "dm", "dv", "bs", "hi", "hj", "hq", "cg", "hm",
    "hn", "ib", "sa", "sb", "ti", "it", "ho", "Oa", "Ob", "Oc", "Od", "Ot", "Oh", "Oj", "Of", "Oz", "Og",
    "Os", "wc", "xf", "xa", "xc", "xd", "xt", "xi", "xq", "xn", "xw", "xj", "iw", "ih", "in", "la", "lc",
    "ld", "le", "lh", "lr", "ls", "lk", "ly", "lp", "lg", "ka", "kb", "kc", "kd", "ke", "kf", "kg", "ki",
    "kx", "km", "kj", "kt", "hy", "cf", "dh", "sr", "se", "sh", "si", "sg", "sl", "so", "sj", "sk", "pA",
    "hb", "hd", "he", "eh", "el", "ij", "lu", "bp", "hf", "ej", "ga", "gn", "br", "bq", "qx", "qy", "qz",
    "ra", "rb", "rc", "rd", "re", "rr", "rf", "rg", "rk", "ro", "rv", "Da", "Db", "Dd", "dG", "hs", "hr",
    "vm", "fx", "fy", "fu", "fw", "ff", "fr", "fv", "fz", "fi", "bk", "qe", "qf", "qg", "qh", "qi", "qj",
    "ql", "ma", "mb", "mc", "md", "mD", "mg", "mk", "me", "mz", "mt", "mi", "my", "mA", "mj"};
static_assert(std::size(kAcceptedAtStart) == 168);

bool hasToken() { return BaseData::uuid && !BaseData::uuid->empty(); }

void toast(const char* text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

}  // namespace

void FrameReader::reset() {
  isHead = true;
  len = 0;
  buffer_.clear();
  start_ = 0;
  body_ = {};
}

FrameReader::Step FrameReader::cut() {
  const size_t held = buffer_.size() - start_;
  if (isHead) {
    if (held < platform::kFrameHeadBytes) return {};
    const int32_t length =
        platform::readFrameLength(std::span<const uint8_t, platform::kFrameHeadBytes>(buffer_.data() + start_, platform::kFrameHeadBytes));
    if (length < 0 || length > kMaxBodyBytes) {
      reset();
      return {Status::BadHead, "frame head announces " + std::to_string(length) + " bytes"};
    }
    start_ += platform::kFrameHeadBytes;
    len = length;
    isHead = false;
  }
  if (buffer_.size() - start_ < static_cast<size_t>(len)) return {};
  body_ = platform::ByteView(buffer_.data() + start_, static_cast<size_t>(len));
  start_ += static_cast<size_t>(len);
  isHead = true;
  len = 0;
  return {Status::Body, {}};
}

// ---- service ----

void NetworkManager::Init() {
  Log4U::LogInfo("Client Running...");
  isBegin = false;
  connectCount = 0;
  errorCount = 0;
  fillAcceptedCodes();
  auto* bus = MessageDispatcher::GetInstance();
  if (!bus) return;
  bus->RegisterMessageHandler(EModelMessage::SOCKET_CONNECTED, LUMIVALE_HANDLER(this, NetworkManager, OnSocketConnected));
  bus->RegisterMessageHandler(EModelMessage::SOCKET_DISCONNECTED,
                              LUMIVALE_HANDLER(this, NetworkManager, OnSocketDisConnected));
  bus->RegisterMessageHandler(EModelMessage::KEEP_ALIVE_SYNC, LUMIVALE_HANDLER(this, NetworkManager, OnReceiveAe));
  bus->DispatchMessageAsync(EModelMessage::SOCKET_DISCONNECTED);
}

void NetworkManager::Release() {
  if (auto* bus = MessageDispatcher::GetInstance()) {
    bus->UnRegisterMessageHandler(EModelMessage::SOCKET_CONNECTED,
                                  LUMIVALE_HANDLER(this, NetworkManager, OnSocketConnected));
    bus->UnRegisterMessageHandler(EModelMessage::SOCKET_DISCONNECTED,
                                  LUMIVALE_HANDLER(this, NetworkManager, OnSocketDisConnected));
    bus->UnRegisterMessageHandler(EModelMessage::KEEP_ALIVE_SYNC, LUMIVALE_HANDLER(this, NetworkManager, OnReceiveAe));
  }
  // The loop would reconnect what is closed here, and a later Init starts a loop of its own.
  StopAllCoroutines();
  CloseConnection();
}

void NetworkManager::OnDestroy() {
  // The connect thread posts to the bus; it must be gone before the bus is.
  attempt_.reset();
  client.reset();
}

void NetworkManager::fillAcceptedCodes() {
  std::lock_guard lock(_msgIDDictLock);
  bool added = false;
  for (const char* code : kAcceptedAtStart) added |= _msgIDDict.try_emplace(code).second;
  if (added || !acceptedCodes_.load(std::memory_order_relaxed)) publishAcceptedCodes();
}

void NetworkManager::publishAcceptedCodes() {
  auto codes = std::make_unique<CodeSet>();
  codes->reserve(_msgIDDict.size());
  for (const auto& entry : _msgIDDict) codes->insert(entry.first);
  acceptedCodes_.store(codes.get(), std::memory_order_release);
  codeSets_.push_back(std::move(codes));
}

bool NetworkManager::accepts(const std::string& code) const {
  const CodeSet* codes = acceptedCodes_.load(std::memory_order_acquire);
  return codes && codes->contains(code);
}

bool NetworkManager::connectPending() const { return attempt_ && !attempt_->done; }

// ---- sending ----

void NetworkManager::addAccepted(const std::string& code, std::optional<Message> first) {
  std::lock_guard lock(_msgIDDictLock);
  if (_msgIDDict.try_emplace(code, std::move(first)).second) publishAcceptedCodes();
}

void NetworkManager::acceptCode(const std::string& code) {
  if (!accepts(code)) addAccepted(code, std::nullopt);
}

void NetworkManager::sendPacket(const Message& packet) {
  // Only a code not sent before takes the lock.
  if (!accepts(packet._command)) addAccepted(packet._command, packet);
  auto body = platform::writeCompactJson(packet.body());
  auto frame = body ? platform::encodeFrame(packet._command, *body) : platform::Failure{body.error()};
  if (!frame) {
    // Text that is not UTF-8: the server could not read it either.
    Log4U::LogInfo("Send failed:", packet._command, frame.error());
    return;
  }
  if (!client) {
    noteSendFailure();
    return;
  }
  const platform::TcpResult written = client->writeAll(*frame);
  if (written) return;
  if (written.status == platform::TcpStatus::closed) {
    Log4U::LogInfo("Send Closed");
    return;
  }
  noteSendFailure();
}

void NetworkManager::noteSendFailure() {
  // The first four failures pass silently; every later one shows the toast.
  if (++errorCount > 4) {
    toast("网络连接中，请稍候！");
    --errorCount;
  }
}

// ---- receiving ----

void NetworkManager::Update() {
  platform::TcpClient* socket = client.get();
  if (socket && socket->connected()) receive(*socket);
}

void NetworkManager::handleStep(const FrameReader::Step& step) {
  switch (step.status) {
    case FrameReader::Status::Waiting: return;
    case FrameReader::Status::Body:
      onBody(reader.body());
      postReceived();
      return;
    case FrameReader::Status::ReadFailed: engine::Debug::Log("获取数据异常:" + step.error); return;
    case FrameReader::Status::BadHead:
      // The stream offers no way to find the next frame: give the connection up; the watch notices
      // the closed client and reconnects.
      Log4U::LogWarning("Bad frame head, closing the connection:", step.error);
      CloseConnection();
      return;
  }
}

void NetworkManager::onBody(platform::ByteView body) {
  // The body's reader refuses text that is not UTF-8; the reader's padding follows every frame.
  auto record = platform::decodeMsgDataView(body, platform::BodyText::LeftToReader);
  if (!record) return Log4U::LogInfo(record.error());
  auto members = platform::parseBodyDocument(record->body, true);
  if (!members) return Log4U::LogInfo(members.error());
  const std::string_view code = record->cmd;
  if (engine::Debug::Keeps(engine::LogChannel::Log)) engine::Debug::Log("msgID==" + std::string(code));
  if (lastAccepted_.empty() || !sameShortText(code, lastAccepted_)) {
    if (!accepts(std::string(code))) return;
    lastAccepted_ = code;
  }
  // Made where the bus will hold it: a message is not moved on its way.
  received_.emplace_back(std::in_place_type<Message>, std::string(code), std::move(*members), 0);
}

void NetworkManager::postReceived() {
  if (received_.empty()) return;
  if (auto* bus = MessageDispatcher::GetInstance())
    bus->DispatchReceived(received_);
  else
    received_.clear();
}

// ---- connection ----

void NetworkManager::OnSocketDisConnected(const std::string&, const std::any&) {
  // One loop at a time: a second "sd" (the reconnect dialog, a second watch) replaces the first.
  StopAllCoroutines();
  StartCoroutine(BeginTryConnect());
}

engine::Task NetworkManager::BeginTryConnect() {
  co_await engine::nextFrame();
  while (!client || !client->connected() || !_isKeepAlive) {
    Log4U::LogInfo("Begin Connect...");
    CloseConnection();
    co_await BeginConnection();
  }
  for (;;) {
    if (!_isKeepAlive) {
      if (engine::GameObject::Find("Canvas")) toast("网络连接超时，正在重连...");
      if (auto* bus = MessageDispatcher::GetInstance()) bus->DispatchMessageAsync(EModelMessage::SOCKET_DISCONNECTED);
      co_return;
    }
    // Cleared here when the socket has reported the loss; an "ae" or "sc" before the next tick
    // sets it again.
    _isKeepAlive = client && client->connected();
    co_await engine::seconds(KEEP_ALIVE_TIME_OUT);
  }
}

engine::Task NetworkManager::BeginConnection() {
  std::optional<std::string> failure;
  try {
    startAttempt();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (failure) {
    Log4U::LogInfo("Exception start...");
    Log4U::LogInfo(*failure);
    Log4U::LogInfo("Exception end...");
    // The loop tries again in the next frame.
    co_await engine::nextFrame();
    co_return;
  }
  co_await engine::seconds(CONNECT_TIME_OUT);
  if (client && !client->connected()) {
    Log4U::LogInfo("Client Connect Time Out...");
    CloseConnection();
  }
  if (client) _isKeepAlive = client->connected();
}

void NetworkManager::startAttempt() {
  const int port = GlobalVars::IPPort;
  if (port < 1 || port > 65535) throw std::out_of_range("socket port " + std::to_string(port) + " is out of range");
  // Taken here, on the main thread: the completion runs on the connect thread and must not look
  // the service up there.
  MessageDispatcher* bus = MessageDispatcher::GetInstance();
  auto attempt = std::make_shared<Attempt>();
  client = std::make_unique<platform::TcpClient>();
  attempt_ = attempt;
  ++connectionSerial_;
  const platform::TcpResult started = client->connectAsync(
      GlobalVars::IPAddress, static_cast<uint16_t>(port), kReceiveBufferBytes, [bus, attempt](bool connected) {
        FinishConnection(bus, connected);
        attempt->done = true;
      });
  if (!started) {
    attempt->done = true;
    throw std::runtime_error(started.error);
  }
  reader.reset();
  Log4U::LogInfo("Have Connected...");
}

void NetworkManager::FinishConnection(MessageDispatcher* bus, bool connected) {
  if (connected && bus) bus->DispatchMessageAsync(EModelMessage::SOCKET_CONNECTED);
}

void NetworkManager::CloseConnection() {
  if (!client) return;
  if (client->connected()) Log4U::LogInfo("Client Close...");
  if (const platform::TcpResult closed = client->close(); !closed && closed.status == platform::TcpStatus::failed) {
    toast("功能维护中，请你先休息一会再玩吧...");
    return;
  }
  attempt_.reset();
  client.reset();
  ++connectCount;
}

// ---- login ----

void NetworkManager::OnSocketConnected(const std::string&, const std::any& param) {
  // The server's own "sc" (a marriage notice) carries its message; it is SocketBaseModel's, and
  // must not log in again.
  if (param.has_value()) return;
  Log4U::LogInfo("OnSocketConnected  start...");
  _isKeepAlive = true;
  if (!isBegin) login();
  GameRoot::isConnected = client && client->connected();
  Log4U::LogInfo("OnSocketConnected end...");
  if (connectCount > 0) {
    // A first connection after failed attempts has just sent its login above.
    if (hasToken() && loginSerial_ != connectionSerial_) sendLogin();
    connectCount = 0;
  }
}

void NetworkManager::OnReceiveAe(const std::string&, const std::any&) { _isKeepAlive = true; }

void NetworkManager::login() {
  if (!hasToken()) return;
  sendLogin();
  isBegin = true;
}

void NetworkManager::sendLogin() {
  if (sendLoginCommand()) loginSerial_ = connectionSerial_;
}

bool NetworkManager::sendLoginCommand() {
  if (!BaseData::uuid) return false;
  Json body = Json::object();
  body["type"] = 0;
  body["uuid"] = *BaseData::uuid;
  body["from"] = "";
  body["source"] = "";
  auto text = platform::writeCompactJson(body);
  if (!text) {
    // Never the token itself in a log line.
    Log4U::LogWarning("The login token is not UTF-8 text; no login sent");
    return false;
  }
  SendMessageSimple::getInstance()->sendMessage("bz", *text);
  return true;
}

}  // namespace lumivale
