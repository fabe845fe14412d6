#include "sandbox_server.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <malloc.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <asio.hpp>

#include "game_world.h"
#include "sandbox_bots.h"
#include "sandbox_finger.h"
#include "sandbox_houses.h"
#include "sandbox_pickups.h"
#include "sandbox_ddz.h"
#include "sandbox_dice.h"
#include "sandbox_quiz.h"
#include "sandbox_mahjong.h"
#include "sandbox_tug.h"
#include "sandbox_draw.h"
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
constexpr int kIovecs = 256;
constexpr size_t kParallelWritesFrom = 64;
constexpr auto kMinFlushSpacing = 1ms;
// Costly commands are handled for this long at a time, then the socket's other work has its turn.
constexpr auto kTurnsTime = 4ms;
// A client with this many commands waiting is not read until they are handled.
constexpr size_t kMaxHeldCommands = 64;

// One job over many indices, taken a few at a time by whichever thread is free: the writer
// threads and, between its other handlers, the server's own. A thread the system is slow to run
// then finds the work done by the others and is not waited for; the round is over when every
// index is done, and the thread that does the last calls `done`.
class WriterRound {
 public:
  WriterRound(size_t count, std::function<void(size_t)> job, std::function<void()> done)
      : count_(count), job_(std::move(job)), done_(std::move(done)) {}
  // Does one chunk; false when none was left to take.
  bool step() {
    const size_t from = next_.fetch_add(kChunk);
    if (from >= count_) return false;
    const size_t to = std::min(from + kChunk, count_);
    for (size_t i = from; i < to; ++i) job_(i);
    if (finished_.fetch_add(to - from) + (to - from) == count_) done_();
    return true;
  }
  bool taken() const { return next_.load() >= count_; }

 private:
  static constexpr size_t kChunk = 4;
  const size_t count_;
  std::function<void(size_t)> job_;
  std::function<void()> done_;
  std::atomic<size_t> next_{0}, finished_{0};
};

// Threads that help with the rounds; each waits for the next one.
class WriterPool {
 public:
  explicit WriterPool(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { serve(); });
  }
  ~WriterPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  void start(std::shared_ptr<WriterRound> round) {
    {
      std::lock_guard lock(mutex_);
      round_ = std::move(round);
      ++generation_;
    }
    wake_.notify_all();
  }

 private:
  void serve() {
    uint64_t seen = 0;
    for (;;) {
      std::shared_ptr<WriterRound> round;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        round = round_;
      }
      while (round->step()) {
      }
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<WriterRound> round_;
  uint64_t generation_ = 0;
  bool stopping_ = false;
};

}  // namespace

struct SandboxServer::Impl {
  explicit Impl(Options o)
      : options(std::move(o)),
        world(options.log, GameWorld::Settings{options.tokenMemory, options.maxUsers}),
        ddz(std::random_device{}(), options.maxUsers) {}

  void log(const std::string& line) const {
    if (options.log) options.log(line);
  }
  void accept();
  void acceptFailed(std::error_code ec);
  // A connection accepted: a session of the world.
  void open(tcp::socket socket);
  void tick();
  // Sessions with something new queued are written together once the handlers at hand are done,
  // so that the frames of many commands leave in one write per session.
  void toFlush(std::shared_ptr<Session> session);
  void scheduleFlush();
  void flushAll();
  void finishRound();
  // The server's thread's share of a round: a chunk, then its other handlers, then another.
  void helpRound(std::shared_ptr<WriterRound> round);
  // A received command: handled at once, unless it is one whose cost grows with its scene (entering
  // a crowded scene) or the client has such a command waiting. Those wait their turn, and the
  // turns are taken a few milliseconds at a time between the socket's other work, so that a crowd
  // entering at once never keeps a login or a walk of someone else waiting.
  void receive(std::shared_ptr<Session> session, std::string cmd, Json body);
  void takeTurns();
  // Asked from the web server's threads: the world lives on the server's thread, so the question
  // is put to it there.
  // The world's answer to a question, or nothing when it does not come within 2 s.
  template <class F>
  auto onWorld(F question) -> decltype(question());
  std::optional<int32_t> userIdFor(const std::string& token);
  bool knows(int32_t userId);
  // The simulated players of the scene a user is in, in the order they came (for the web's threads).
  std::vector<int32_t> sceneBots(int32_t userId);

  Options options;
  asio::io_context io{1};
  GameWorld world;
  // The game tables' states ("wc") and the Dou Di Zhu tables; the world's handlers point into them.
  SandboxTables tables;
  SandboxDdz ddz;
  SandboxDice dice;
  SandboxQuiz quiz;
  SandboxTug tug;
  SandboxFinger finger;
  SandboxMahjong mahjong;
  SandboxDraw draw;
  tcp::acceptor acceptor{io};
  asio::steady_timer acceptRetry{io};
  bool acceptPaused = false;
  asio::steady_timer ticker{io};
  Clock::time_point lastSweep = Clock::now();
  size_t trimMark = 0;
  std::set<std::shared_ptr<Session>> sessions;
  std::vector<std::shared_ptr<Session>> dirty, flushing;
  std::vector<std::shared_ptr<Session>> writes;
  bool roundRunning = false;
  std::unique_ptr<WriterPool> writers;
  bool flushAllPosted = false;
  asio::steady_timer flushTimer{io};
  Clock::time_point lastFlush;
  Clock::duration flushSpacing = kMinFlushSpacing;
  // After the sessions: the bots leave first, while the world can still tell the others.
  std::unique_ptr<SandboxBots> bots;
  std::atomic<size_t> sessionCount{0};
  // Clients with commands waiting, each once, in the order of their turns.
  std::deque<std::weak_ptr<Session>> waiting;
  bool turnsPosted = false;
  std::thread thread;
  std::atomic<bool> running{false};
  uint16_t boundPort = 0;
  std::unique_ptr<SandboxWebServer> web;
  // The users' bags and houses: the web interface changes them, the world's mannequins stand in them.
  std::shared_ptr<SandboxBag> bag =
      std::make_shared<SandboxBag>(SandboxBagSettings{.maxUsers = options.maxUsers, .memory = options.tokenMemory});
  std::shared_ptr<SandboxHouses> houses =
      std::make_shared<SandboxHouses>(*bag, UserMemory{options.maxUsers, options.tokenMemory});
  std::unique_ptr<SandboxPickups> pickups;
};

template <class F>
auto SandboxServer::Impl::onWorld(F question) -> decltype(question()) {
  using Answer = decltype(question());
  if (!running) return Answer{};
  auto answer = std::make_shared<std::promise<Answer>>();
  auto future = answer->get_future();
  asio::post(io, [answer, question = std::move(question)] { answer->set_value(question()); });
  if (future.wait_for(std::chrono::seconds(2)) != std::future_status::ready) return Answer{};
  return future.get();
}

std::optional<int32_t> SandboxServer::Impl::userIdFor(const std::string& token) {
  return onWorld([this, token] { return world.userIdFor(token); });
}

bool SandboxServer::Impl::knows(int32_t userId) {
  return onWorld([this, userId] { return world.knows(userId); });
}

std::vector<int32_t> SandboxServer::Impl::sceneBots(int32_t userId) {
  return onWorld([this, userId] {
    std::vector<int32_t> ids;
    if (const Player* p = world.onlinePlayer(userId); p && p->inScene)
      for (const Player* other : world.playersIn(p->scene))
        if (SandboxBots::simulated(*other)) ids.push_back(other->userId);
    return ids;
  });
}

struct SandboxServer::Session : std::enable_shared_from_this<Session>, Peer {
  Session(Impl& server, tcp::socket s) : impl(server), socket(std::move(s)), lastFrame(Clock::now()) {}

  void read() {
    socket.async_read_some(asio::buffer(chunk), [self = shared_from_this()](std::error_code ec, size_t n) {
      if (ec) return self->gone();
      self->take(n);
      // A client whose commands wait their turn is not read further until they are handled.
      if (self->held.size() >= kMaxHeldCommands) self->readPaused = true;
      else self->read();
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
    impl.receive(shared_from_this(), std::move(record->cmd), std::move(*members));
  }

  // A reply to this client's own request leaves at once, with what was queued before it.
  void reply(const Frame& frame) override {
    sendFrame(frame);
    if (writing || !socket.is_open()) return;
    asio::post(impl.io, [self = shared_from_this()] { self->flush(); });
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
    impl.toFlush(shared_from_this());
  }

  // One gathered write of everything queued: as much as the socket takes at once, and the rest
  // asynchronously.
  void flush() {
    if (!prepare()) return;
    writeNow();
    finishWrite();
  }

  // Takes the queue for a write; false when there is nothing to write or a write is under way.
  bool prepare() {
    if (writing || inRound || pending.empty() || !socket.is_open()) return false;
    inFlight.swap(pending);
    writtenFrames = writtenOffset = writtenBytes = 0;
    writeFailed = false;
    return true;
  }

  // Writes what the socket takes without waiting. Touches only this session's write state and
  // its descriptor, so writer threads may run it for many sessions at once.
  void writeNow() {
    const int fd = socket.native_handle();
    iovec parts[kIovecs];
    while (writtenFrames < inFlight.size()) {
      int count = 0;
      for (size_t i = writtenFrames; i < inFlight.size() && count < kIovecs; ++i, ++count) {
        const size_t skip = i == writtenFrames ? writtenOffset : 0;
        parts[count].iov_base = const_cast<uint8_t*>(inFlight[i]->data() + skip);
        parts[count].iov_len = inFlight[i]->size() - skip;
      }
      msghdr message{};
      message.msg_iov = parts;
      message.msg_iovlen = static_cast<size_t>(count);
      const ssize_t sent = ::sendmsg(fd, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (sent < 0) {
        if (errno == EINTR) continue;
        writeFailed = errno != EAGAIN && errno != EWOULDBLOCK;
        return;
      }
      writtenBytes += static_cast<size_t>(sent);
      for (size_t left = static_cast<size_t>(sent); left > 0;) {
        const size_t rest = inFlight[writtenFrames]->size() - writtenOffset;
        if (left < rest) {
          writtenOffset += left;
          break;
        }
        left -= rest;
        ++writtenFrames;
        writtenOffset = 0;
      }
    }
  }

  // Back on the server's thread: done, failed, or the rest waits for the socket.
  void finishWrite() {
    queuedBytes -= std::min(queuedBytes, writtenBytes);
    if (writeFailed) {
      inFlight.clear();
      return drop();
    }
    if (writtenFrames == inFlight.size()) {
      inFlight.clear();
      if (closing && pending.empty()) return drop();
      return;
    }
    buffers.clear();
    for (size_t i = writtenFrames; i < inFlight.size(); ++i) {
      const size_t skip = i == writtenFrames ? writtenOffset : 0;
      buffers.emplace_back(inFlight[i]->data() + skip, inFlight[i]->size() - skip);
    }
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
    if (!writing && !inRound && pending.empty()) drop();
  }

  // Ends it at once, dropping what is queued. While writer threads use the descriptor it is only
  // shut down; it is closed when their round is over.
  void drop() {
    std::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    pending.clear();
    if (inRound) {
      dropAfterRound = true;
      return;
    }
    socket.close(ignored);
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
  // Commands waiting behind a costly one of this client's, in the order they came.
  std::deque<std::pair<std::string, Json>> held;
  bool readPaused = false;
  std::array<uint8_t, 16 * 1024> chunk{};
  std::array<uint8_t, platform::kFrameHeadBytes> head{};
  size_t headHave = 0;
  int32_t length = 0;
  platform::Bytes body;
  Clock::time_point lastFrame;
  std::vector<Frame> pending, inFlight;
  std::vector<asio::const_buffer> buffers;
  size_t writtenFrames = 0, writtenOffset = 0, writtenBytes = 0;
  bool writeFailed = false;
  bool inRound = false;
  bool dropAfterRound = false;
  size_t queuedBytes = 0;
  bool writing = false;
  bool flushPosted = false;
  bool closing = false;
  Clock::time_point closingSince;
  bool reported = false;
};

void SandboxServer::Impl::receive(std::shared_ptr<Session> session, std::string cmd, Json body) {
  if (session->held.empty() && !GameWorld::costsTheScene(cmd)) return world.receive(*session, cmd, body);
  session->held.emplace_back(std::move(cmd), std::move(body));
  if (session->held.size() > 1) return;
  waiting.push_back(session);
  if (!std::exchange(turnsPosted, true)) asio::post(io, [this] { takeTurns(); });
}

// Each client's turn handles its waiting commands up to and including one costly one; the turns go
// round until the time of this round is spent, and the next round comes after the socket's
// other handlers.
void SandboxServer::Impl::takeTurns() {
  turnsPosted = false;
  const auto until = Clock::now() + kTurnsTime;
  while (!waiting.empty() && Clock::now() < until) {
    auto session = waiting.front().lock();
    waiting.pop_front();
    if (!session || session->reported) continue;
    while (!session->held.empty()) {
      auto [cmd, body] = std::move(session->held.front());
      session->held.pop_front();
      world.receive(*session, cmd, body);
      if (GameWorld::costsTheScene(cmd)) break;
    }
    if (!session->held.empty()) waiting.push_back(session);
    if (session->readPaused && session->held.size() < kMaxHeldCommands && session->socket.is_open()) {
      session->readPaused = false;
      session->read();
    }
  }
  if (!waiting.empty() && !std::exchange(turnsPosted, true)) asio::post(io, [this] { takeTurns(); });
}

void SandboxServer::Impl::toFlush(std::shared_ptr<Session> session) {
  dirty.push_back(std::move(session));
  scheduleFlush();
}

// A write costs the kernel about as much as the frames in it: in a crowd, rounds start at most every
// `crowdWriteSpacing`, so that each session's write carries many frames; when quiet, the write
// goes out at once. The spacing is fixed, not grown with the rounds: a round slowed by a busy
// machine would otherwise hold every frame back longer still.
void SandboxServer::Impl::scheduleFlush() {
  if (flushAllPosted || roundRunning || dirty.empty()) return;
  flushAllPosted = true;
  const auto due = lastFlush + flushSpacing;
  if (Clock::now() >= due) return asio::post(io, [this] { flushAll(); });
  flushTimer.expires_at(due);
  flushTimer.async_wait([this](std::error_code ec) {
    if (!ec) flushAll();
  });
}

void SandboxServer::Impl::flushAll() {
  flushAllPosted = false;
  if (roundRunning) return;
  const auto started = Clock::now();
  lastFlush = started;
  flushing.swap(dirty);
  writes.clear();
  for (auto& session : flushing) {
    session->flushPosted = false;
    if (session->prepare()) writes.push_back(std::move(session));
  }
  flushing.clear();
  if (writes.size() < kParallelWritesFrom || !writers) {
    for (const auto& session : writes) session->writeNow();
    for (const auto& session : writes) session->finishWrite();
    writes.clear();
    flushSpacing = std::clamp(std::chrono::duration_cast<Clock::duration>(2 * (Clock::now() - started)),
                              Clock::duration(kMinFlushSpacing), Clock::duration(options.crowdWriteSpacing));
    return;
  }
  // Many sessions: the writer threads write them while this thread goes on with the commands,
  // taking a chunk itself between them.
  for (const auto& session : writes) session->inRound = true;
  roundRunning = true;
  flushSpacing = options.crowdWriteSpacing;
  auto round = std::make_shared<WriterRound>(
      writes.size(), [this](size_t i) { writes[i]->writeNow(); },
      [this] { asio::post(io, [this] { finishRound(); }); });
  writers->start(round);
  helpRound(std::move(round));
}

void SandboxServer::Impl::helpRound(std::shared_ptr<WriterRound> round) {
  if (round->step() && !round->taken()) asio::post(io, [this, round = std::move(round)]() mutable { helpRound(std::move(round)); });
}

void SandboxServer::Impl::finishRound() {
  for (const auto& session : writes) {
    session->inRound = false;
    session->finishWrite();
    if (std::exchange(session->dropAfterRound, false)) session->drop();
    // What arrived for it during the round goes with the next one.
    if (!session->writing && !session->pending.empty() && !session->flushPosted) {
      session->flushPosted = true;
      dirty.push_back(session);
    }
  }
  writes.clear();
  roundRunning = false;
  scheduleFlush();
}

void SandboxServer::Impl::accept() {
  acceptor.async_accept([this](std::error_code ec, tcp::socket socket) {
    if (ec) return acceptFailed(ec);
    if (acceptPaused) log("accepting connections again");
    acceptPaused = false;
    open(std::move(socket));
    // Every connection already waiting is taken now: one a turn of the loop would leave a newcomer
    // behind a crowd that connected at once, each accepted after a turn of everybody's work.
    for (;;) {
      tcp::socket next(io);
      acceptor.accept(next, ec);
      if (ec == asio::error::would_block || ec == asio::error::try_again) break;
      if (ec) return acceptFailed(ec);
      open(std::move(next));
    }
    accept();
  });
}

void SandboxServer::Impl::acceptFailed(std::error_code ec) {
  if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
  // Out of file descriptors the waiting connection stays ready: accepting again at once
  // would spin, so it waits a little and says so once.
  if (!acceptPaused) log("cannot accept a connection (" + ec.message() + "); retrying every 100 ms");
  acceptPaused = true;
  acceptRetry.expires_after(kAcceptRetry);
  acceptRetry.async_wait([this](std::error_code waited) {
    if (!waited && acceptor.is_open()) accept();
  });
}

void SandboxServer::Impl::open(tcp::socket socket) {
  std::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  auto session = std::make_shared<Session>(*this, std::move(socket));
  sessions.insert(session);
  sessionCount = sessions.size();
  world.connected(*session);
  session->read();
}

void SandboxServer::Impl::tick() {
  ticker.expires_after(kTickPeriod);
  ticker.async_wait([this](std::error_code ec) {
    if (ec) return;
    const auto now = Clock::now();
    world.tick(now);
    if (now - lastSweep >= 1s) {
      lastSweep = now;
      // When a crowd has left, what it used goes back to the system.
      trimMark = std::max(trimMark, sessions.size());
      if (trimMark >= 16 && sessions.size() * 2 < trimMark) {
        ::malloc_trim(0);
        trimMark = sessions.size();
      }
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
    s.acceptor.non_blocking(true);
    s.boundPort = s.acceptor.local_endpoint().port();
  } catch (const std::exception& e) {
    std::error_code ignored;
    s.acceptor.close(ignored);
    return "cannot listen on " + s.options.host + ":" + std::to_string(s.options.socketPort) + ": " + e.what();
  }
  if (s.options.writerThreads > 0) s.writers = std::make_unique<WriterPool>(s.options.writerThreads);
  s.pickups = std::make_unique<SandboxPickups>(s.world, s.houses.get(), s.bag.get());
  s.houses->setKnownUser([&s](int32_t userId) { return s.knows(userId); });
  if (s.options.botsPerScene > 0) {
    s.bots = std::make_unique<SandboxBots>(s.world, s.options.botsPerScene);
    s.bots->miningSpot = [pickups = s.pickups.get()](int32_t scene) { return pickups->miningSpot(scene); };
  }
  s.tables.attach(s.world);
  s.ddz.attach(s.world, s.tables);
  s.dice.attach(s.world, s.tables);
  s.quiz.attach(s.world, s.tables);
  s.tug.attach(s.world, s.tables);
  s.finger.attach(s.world);
  s.mahjong.attach(s.world, s.tables);
  s.draw.attach(s.world, s.tables);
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
      SandboxWebServer::Options{.host = s.options.host,
                                .port = s.options.webPort,
                                .staticFolder = s.options.staticFolder,
                                .bag = {.maxUsers = s.options.maxUsers, .memory = s.options.tokenMemory}},
      [&s](const std::string& token) { return s.userIdFor(token); }, s.bag, s.houses);
  s.web->social().setSceneBots([&s](int32_t userId) { return s.sceneBots(userId); });
  // The web interface's threads hand pushes to the world on its own thread.
  s.web->setPush([&s](int32_t userId, const std::string& cmd, const Json& body) {
    asio::post(s.io, [&s, userId, cmd, body] { s.world.sendToUser(userId, cmd, body); });
  });
  s.web->setScenePush([&s](int32_t scene, const std::string& cmd, const Json& body) {
    asio::post(s.io, [&s, scene, cmd, body] { s.world.toScene(scene, cmd, body, nullptr); });
  });
  if (auto failure = s.web->start()) {
    s.log("no web interface: " + *failure);
    s.web.reset();
  } else {
    s.log("web interface on " + s.options.host + ":" + std::to_string(s.web->port()) + ", files from " +
          s.options.staticFolder);
    // The families live on both sides: the world's commands come on its own thread.
    SandboxFamily& family = s.web->family();
    asio::post(s.io, [&s, &family] { family.attach(s.world); });
    SandboxCaptcha& captcha = s.web->captcha();
    captcha.setLog([&s](std::string line) { asio::post(s.io, [&s, line = std::move(line)] { s.log(line); }); });
    asio::post(s.io, [&s, &captcha] { captcha.attach(s.world); });
    asio::post(s.io, [&s, &captcha] {
      s.pickups->checkCaptcha = [&captcha](int32_t userId, const std::string& answer) {
        return captcha.pass(userId, answer);
      };
    });
    asio::post(s.io, [&s, &captcha] { s.web->fishing().attach(s.world, captcha); });
    asio::post(s.io, [&s] { s.web->wheel().attach(s.world); });
    asio::post(s.io, [&s] { s.web->turntable().attach(s.world); });
    asio::post(s.io, [&s, &social = s.web->social()] { social.attach(s.world); });
    asio::post(s.io, [&s, &marriage = s.web->marriage()] { marriage.attach(s.world); });
    asio::post(s.io, [&s, &profile = s.web->profile()] { profile.attach(s.world); });
    asio::post(s.io, [&s, &ranking = s.web->ranking()] {
      const auto into = [&ranking](int32_t gameType) {
        return [&ranking, gameType](int32_t userId, const std::string& nickname, int32_t score, bool won) {
          ranking.record(gameType, userId, nickname, score, won);
        };
      };
      s.ddz.onResult = into(SandboxRanking::kDdz);
      s.tug.onResult = into(SandboxRanking::kTugOfWar);
      s.mahjong.onResult = into(SandboxRanking::kMahjong);
    });
  }
  return std::nullopt;
}

void SandboxServer::stop() {
  Impl& s = *impl_;
  // The web server first: its requests ask the world, which needs the server's thread. It is
  // destroyed only once that thread has ended, as the world's handlers reach its families.
  if (s.web) s.web->stop();
  if (!s.running.exchange(false)) {
    s.web.reset();
    return;
  }
  asio::post(s.io, [&s] {
    std::error_code ignored;
    s.acceptor.close(ignored);
    s.acceptRetry.cancel();
    s.ticker.cancel();
    s.flushTimer.cancel();
    for (const auto& session : s.sessions) session->drop();
    s.io.stop();
  });
  if (s.thread.joinable()) s.thread.join();
  s.web.reset();
}

bool SandboxServer::running() const { return impl_->running; }

uint16_t SandboxServer::socketPort() const { return impl_->boundPort; }

size_t SandboxServer::sessionCount() const { return impl_->sessionCount; }

uint16_t SandboxServer::webPort() const { return impl_->web ? impl_->web->port() : 0; }

}  // namespace lumivale::sandbox
