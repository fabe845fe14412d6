#include "sandbox_server.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <asio.hpp>

#include "game_world.h"
#include "sandbox_bots.h"
#include "platform/frame_codec.h"
#include "platform/json_body.h"
#include "web_server.h"

namespace lumivale::sandbox {
namespace {

using asio::ip::tcp;
using namespace std::chrono_literals;

// Commands are a few kilobytes of JSON; a longer head is not a client of ours.
constexpr int32_t kMaxBodyBytes = 4 * 1024 * 1024;
// A body buffer that grew past this for one large frame is let go afterwards.
constexpr size_t kKeptBodyCapacity = 64 * 1024;
constexpr auto kTickPeriod = 250ms;
constexpr auto kAcceptRetry = 100ms;

}  // namespace

struct SandboxServer::Impl {
  explicit Impl(Options o)
      : options(std::move(o)), world(options.log, GameWorld::Settings{options.tokenMemory}) {}

  void log(const std::string& line) const {
    if (options.log) options.log(line);
  }
  void accept();
  void tick();
  // Asked from the web server's threads: the world lives on the server's thread, so the question
  // is put to it there.
  std::optional<int32_t> userIdFor(const std::string& token);

  Options options;
  asio::io_context io{1};
  GameWorld world;
  std::unique_ptr<SandboxBots> bots;
  tcp::acceptor acceptor{io};
  asio::steady_timer acceptRetry{io};
  bool acceptPaused = false;
  asio::steady_timer ticker{io};
  Clock::time_point lastSweep = Clock::now();
  std::set<std::shared_ptr<Session>> sessions;
  std::atomic<size_t> sessionCount{0};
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
  Session(Impl& server, tcp::socket s) : impl(server), socket(std::move(s)), lastFrame(Clock::now()) {}

  void read() {
    socket.async_read_some(asio::buffer(chunk), [self = shared_from_this()](std::error_code ec, size_t n) {
      if (ec) return self->gone();
      self->take(n);
      self->read();
    });
  }

  // Cuts the bytes read into frames. A body grows only with the bytes that arrive, so a head
  // alone costs nothing.
  void take(size_t n) {
    size_t at = 0;
    while (at < n && socket.is_open() && !closing) {
      if (headHave < head.size()) {
        const size_t part = std::min(head.size() - headHave, n - at);
        std::copy_n(chunk.begin() + static_cast<std::ptrdiff_t>(at), part, head.begin() + static_cast<std::ptrdiff_t>(headHave));
        headHave += part;
        at += part;
        if (headHave < head.size()) return;
        length = platform::readFrameLength(head);
        if (length < 0 || length > kMaxBodyBytes) {
          impl.log("refused a frame head of " + std::to_string(length) + " bytes; closing");
          drop();
          return;
        }
      }
      const size_t part = std::min(static_cast<size_t>(length) - body.size(), n - at);
      body.insert(body.end(), chunk.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin() + static_cast<std::ptrdiff_t>(at + part));
      at += part;
      if (body.size() < static_cast<size_t>(length)) return;
      headHave = 0;
      lastFrame = Clock::now();
      deliver();
      if (body.capacity() > kKeptBodyCapacity) platform::Bytes().swap(body);
      body.clear();
    }
  }

  void deliver() {
    auto record = platform::decodeMsgData(body);
    if (!record) return impl.log("dropped a frame: " + record.error());
    auto members = platform::parseBody(record->body);
    if (!members) return impl.log("dropped \"" + record->cmd + "\": " + members.error());
    impl.world.receive(*this, record->cmd, *members);
  }

  // Queued, and written with the rest of the queue once the commands at hand are handled.
  void sendFrame(const Frame& frame) override {
    if (!frame || !socket.is_open() || closing) return;
    queuedBytes += frame->size();
    if (queuedBytes > impl.options.maxQueuedBytes) {
      const auto* p = impl.world.player(*this);
      impl.log("user " + std::to_string(p ? p->userId : 0) + " does not read (" + std::to_string(queuedBytes) +
               " bytes queued); closing");
      drop();
      return;
    }
    pending.push_back(frame);
    if (writing || flushPosted) return;
    flushPosted = true;
    asio::post(impl.io, [self = shared_from_this()] {
      self->flushPosted = false;
      self->flush();
    });
  }

  // One gathered write of everything queued.
  void flush() {
    if (writing || pending.empty() || !socket.is_open()) return;
    inFlight.swap(pending);
    buffers.clear();
    buffers.reserve(inFlight.size());
    for (const auto& frame : inFlight) buffers.emplace_back(frame->data(), frame->size());
    writing = true;
    asio::async_write(socket, buffers, [self = shared_from_this()](std::error_code ec, size_t written) {
      self->writing = false;
      self->queuedBytes -= std::min(self->queuedBytes, written);
      self->inFlight.clear();
      if (ec) return self->gone();
      if (self->closing && self->pending.empty()) return self->drop();
      self->flush();
    });
  }

  // Ends the connection once what is queued has been written (a logout notice, a refusal). The
  // pending read then fails and reports the peer gone; never from here, as the world may be
  // walking its players when it closes one.
  void close() override {
    if (!socket.is_open() || closing) return;
    closing = true;
    closingSince = Clock::now();
    if (!writing && pending.empty()) drop();
  }

  // Ends it at once, dropping what is queued.
  void drop() {
    std::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    pending.clear();
  }

  void gone() {
    if (reported) return;
    reported = true;
    drop();
    impl.world.disconnected(*this);
    impl.sessions.erase(shared_from_this());
    impl.sessionCount = impl.sessions.size();
  }

  Impl& impl;
  tcp::socket socket;
  std::array<uint8_t, 16 * 1024> chunk{};
  std::array<uint8_t, platform::kFrameHeadBytes> head{};
  size_t headHave = 0;
  int32_t length = 0;
  platform::Bytes body;
  Clock::time_point lastFrame;
  std::vector<Frame> pending, inFlight;
  std::vector<asio::const_buffer> buffers;
  size_t queuedBytes = 0;
  bool writing = false;
  bool flushPosted = false;
  bool closing = false;
  Clock::time_point closingSince;
  bool reported = false;
};

void SandboxServer::Impl::accept() {
  acceptor.async_accept([this](std::error_code ec, tcp::socket socket) {
    if (ec) {
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
      // Out of file descriptors the waiting connection stays ready: accepting again at once
      // would spin, so it waits a little and says so once.
      if (!acceptPaused) log("cannot accept a connection (" + ec.message() + "); retrying every 100 ms");
      acceptPaused = true;
      acceptRetry.expires_after(kAcceptRetry);
      acceptRetry.async_wait([this](std::error_code waited) {
        if (!waited && acceptor.is_open()) accept();
      });
      return;
    }
    if (acceptPaused) log("accepting connections again");
    acceptPaused = false;
    std::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    auto session = std::make_shared<Session>(*this, std::move(socket));
    sessions.insert(session);
    sessionCount = sessions.size();
    world.connected(*session);
    session->read();
    accept();
  });
}

void SandboxServer::Impl::tick() {
  ticker.expires_after(kTickPeriod);
  ticker.async_wait([this](std::error_code ec) {
    if (ec) return;
    const auto now = Clock::now();
    world.tick(now);
    if (now - lastSweep >= 1s) {
      lastSweep = now;
      for (const auto& session : sessions) {
        if (!session->socket.is_open()) continue;
        if (session->closing && now - session->closingSince > 1s) {
          session->drop();
        } else if (now - session->lastFrame > options.frameTimeLimit) {
          log("no complete frame for " + std::to_string(options.frameTimeLimit.count()) + " ms; closing");
          session->drop();
        }
      }
    }
    tick();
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
  if (s.options.botsPerScene > 0) s.bots = std::make_unique<SandboxBots>(s.world, s.options.botsPerScene);
  s.accept();
  s.tick();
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
    s.acceptRetry.cancel();
    s.ticker.cancel();
    for (const auto& session : s.sessions) session->drop();
    s.io.stop();
  });
  if (s.thread.joinable()) s.thread.join();
}

bool SandboxServer::running() const { return impl_->running; }

uint16_t SandboxServer::socketPort() const { return impl_->boundPort; }

size_t SandboxServer::sessionCount() const { return impl_->sessionCount; }

uint16_t SandboxServer::webPort() const { return impl_->web ? impl_->web->port() : 0; }

}  // namespace lumivale::sandbox
