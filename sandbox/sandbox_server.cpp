#include "sandbox_server.h"

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <set>
#include <thread>

#include <asio.hpp>

#include "game_world.h"
#include "platform/frame_codec.h"
#include "platform/json_body.h"
#include "web_server.h"

namespace lumivale::sandbox {
namespace {

using asio::ip::tcp;

// Commands are a few kilobytes of JSON; a longer head is not a client of ours.
constexpr int32_t kMaxBodyBytes = 4 * 1024 * 1024;

}  // namespace

struct SandboxServer::Impl {
  explicit Impl(Options o) : options(std::move(o)), world(options.log) {}

  void log(const std::string& line) const {
    if (options.log) options.log(line);
  }
  void accept();
  // Asked from the web server's threads: the world lives on the server's thread, so the question
  // is put to it there.
  std::optional<int32_t> userIdFor(const std::string& token);

  Options options;
  asio::io_context io{1};
  GameWorld world;
  tcp::acceptor acceptor{io};
  std::set<std::shared_ptr<Session>> sessions;
  std::thread thread;
  std::atomic<bool> running{false};
  uint16_t boundPort = 0;
  std::unique_ptr<SandboxWebServer> web;
};

std::optional<int32_t> SandboxServer::Impl::userIdFor(const std::string& token) {
  if (!running) return std::nullopt;
  auto answer = std::make_shared<std::promise<std::optional<int32_t>>>();
  auto future = answer->get_future();
  asio::post(io, [this, token, answer] { answer->set_value(world.userIdFor(token)); });
  if (future.wait_for(std::chrono::seconds(2)) != std::future_status::ready) return std::nullopt;
  return future.get();
}

struct SandboxServer::Session : std::enable_shared_from_this<Session>, Peer {
  Session(Impl& server, tcp::socket s) : impl(server), socket(std::move(s)) {}

  void readHead() {
    asio::async_read(socket, asio::buffer(head), [self = shared_from_this()](std::error_code ec, size_t) {
      if (ec) return self->gone();
      const int32_t length = platform::readFrameLength(self->head);
      if (length < 0 || length > kMaxBodyBytes) {
        self->impl.log("refused a frame head of " + std::to_string(length) + " bytes; closing");
        self->close();
        return;
      }
      self->body.resize(static_cast<size_t>(length));
      self->readBody();
    });
  }

  void readBody() {
    asio::async_read(socket, asio::buffer(body), [self = shared_from_this()](std::error_code ec, size_t) {
      if (ec) return self->gone();
      self->deliver();
      self->readHead();
    });
  }

  void deliver() {
    auto record = platform::decodeMsgData(body);
    if (!record) return impl.log("dropped a frame: " + record.error());
    auto members = platform::parseBody(record->body);
    if (!members) return impl.log("dropped \"" + record->cmd + "\": " + members.error());
    impl.world.receive(*this, record->cmd, *members);
  }

  void send(std::string_view cmd, const Json& value) override {
    if (!socket.is_open()) return;
    auto text = platform::writeCompactJson(value);
    auto frame = text ? platform::encodeFrame(cmd, *text) : platform::Failure{text.error()};
    if (!frame) return impl.log("could not write \"" + std::string(cmd) + "\": " + frame.error());
    outbox.push_back(std::move(*frame));
    if (outbox.size() == 1) writeNext();
  }

  void writeNext() {
    asio::async_write(socket, asio::buffer(outbox.front()), [self = shared_from_this()](std::error_code ec, size_t) {
      if (ec) return self->gone();
      self->outbox.pop_front();
      if (!self->outbox.empty()) self->writeNext();
    });
  }

  // The pending read then fails and reports the peer gone; never from here, as the world may be
  // walking its players when it closes one.
  void close() override {
    std::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
  }

  void gone() {
    if (reported) return;
    reported = true;
    close();
    impl.world.disconnected(*this);
    impl.sessions.erase(shared_from_this());
  }

  Impl& impl;
  tcp::socket socket;
  std::array<uint8_t, platform::kFrameHeadBytes> head{};
  platform::Bytes body;
  std::deque<platform::Bytes> outbox;
  bool reported = false;
};

void SandboxServer::Impl::accept() {
  acceptor.async_accept([this](std::error_code ec, tcp::socket socket) {
    if (ec) {
      if (ec != asio::error::operation_aborted && acceptor.is_open()) accept();
      return;
    }
    std::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    auto session = std::make_shared<Session>(*this, std::move(socket));
    sessions.insert(session);
    world.connected(*session);
    session->readHead();
    accept();
  });
}

SandboxServer::SandboxServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

SandboxServer::~SandboxServer() { stop(); }

std::optional<std::string> SandboxServer::start() {
  Impl& s = *impl_;
  if (s.running) return "the sandbox is running already";
  try {
    tcp::resolver resolver(s.io);
    const auto endpoints = resolver.resolve(s.options.host, std::to_string(s.options.socketPort),
                                            tcp::resolver::numeric_service | tcp::resolver::passive);
    const tcp::endpoint endpoint = endpoints.begin()->endpoint();
    s.acceptor.open(endpoint.protocol());
    s.acceptor.set_option(tcp::acceptor::reuse_address(true));
    s.acceptor.bind(endpoint);
    s.acceptor.listen();
    s.boundPort = s.acceptor.local_endpoint().port();
  } catch (const std::exception& e) {
    std::error_code ignored;
    s.acceptor.close(ignored);
    return "cannot listen on " + s.options.host + ":" + std::to_string(s.options.socketPort) + ": " + e.what();
  }
  s.accept();
  s.running = true;
  s.thread = std::thread([&s] {
    try {
      s.io.run();
    } catch (const std::exception& e) {
      s.log(std::string("stopped by a failure: ") + e.what());
    }
  });
  s.log("game socket on " + s.options.host + ":" + std::to_string(s.boundPort));
  s.web = std::make_unique<SandboxWebServer>(
      SandboxWebServer::Options{s.options.host, s.options.webPort, s.options.staticFolder},
      [&s](const std::string& token) { return s.userIdFor(token); });
  if (auto failure = s.web->start()) {
    s.log("no web interface: " + *failure);
    s.web.reset();
  } else {
    s.log("web interface on " + s.options.host + ":" + std::to_string(s.web->port()) + ", files from " +
          s.options.staticFolder);
  }
  return std::nullopt;
}

void SandboxServer::stop() {
  Impl& s = *impl_;
  // The web server first: its requests ask the world, which needs the server's thread.
  if (s.web) s.web->stop();
  s.web.reset();
  if (!s.running.exchange(false)) return;
  asio::post(s.io, [&s] {
    std::error_code ignored;
    s.acceptor.close(ignored);
    for (const auto& session : s.sessions) session->close();
    s.io.stop();
  });
  if (s.thread.joinable()) s.thread.join();
}

bool SandboxServer::running() const { return impl_->running; }

uint16_t SandboxServer::socketPort() const { return impl_->boundPort; }

uint16_t SandboxServer::webPort() const { return impl_->web ? impl_->web->port() : 0; }

}  // namespace lumivale::sandbox
