// The sandbox under abuse, on loopback: clients that never read, connections that send a frame head
// and nothing more, oversized, dripping and half-sent web requests, a crowd entering a scene at once
// that never reads, a descriptor limit below the crowd, and tokens that are never seen again. Each
// must leave the server serving the others, a well-behaved user within a second.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game_world.h"
#include "sandbox_server.h"
#include "support/scripted_game_server.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The server's log lines, gathered from its thread.
struct LogLines {
  void add(std::string_view line) {
    std::lock_guard lock(mutex);
    lines.emplace_back(line);
  }
  int count(std::string_view part) {
    std::lock_guard lock(mutex);
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  std::mutex mutex;
  std::vector<std::string> lines;
};

// 200 sessions take about 4 MB here (7 MB with the address sanitizer); the thread sanitizer's own
// state for them is 50-70 MB. Bodies sized on their heads would be 800 MB.
#if defined(__SANITIZE_THREAD__)
constexpr double kHeadsBoundMb = 200.0;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr double kHeadsBoundMb = 200.0;
#else
constexpr double kHeadsBoundMb = 64.0;
#endif
#else
constexpr double kHeadsBoundMb = 64.0;
#endif

double residentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

template <class Condition>
bool within(std::chrono::milliseconds limit, Condition&& holds) {
  for (const auto until = Clock::now() + limit; Clock::now() < until; std::this_thread::sleep_for(10ms))
    if (holds()) return true;
  return holds();
}

// A sandbox on free loopback ports, started; nothing when it could not start.
std::unique_ptr<sandbox::SandboxServer> startedOnFreePorts() {
  sandbox::SandboxServer::Options options;
  options.socketPort = 0;
  options.webPort = 0;
  auto server = std::make_unique<sandbox::SandboxServer>(options);
  if (server->start()) return nullptr;
  return server;
}

int connectTo(uint16_t port, int receiveBuffer = 0) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

bool sendText(int fd, std::string_view text) {
  return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// What the server sends back until it closes or the limit passes.
std::string readReply(int fd, std::chrono::milliseconds limit) {
  std::string got;
  for (const auto until = Clock::now() + limit; Clock::now() < until;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char chunk[4096];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    got.append(chunk, static_cast<size_t>(n));
  }
  return got;
}

// A well-behaved web request, and how long its answer (which must be a 200) took.
Clock::duration goodWebRequest(uint16_t web) {
  const auto asked = Clock::now();
  const int fd = connectTo(web);
  EXPECT_GE(fd, 0);
  if (fd < 0) return Clock::duration::max();
  EXPECT_TRUE(sendText(fd, "POST /invoke/function/get_item_category HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n"
                           "Connection: close\r\n\r\n"));
  const std::string answer = readReply(fd, 3s);
  ::close(fd);
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200");
  return Clock::now() - asked;
}

Json walk(int step) {
  return Json{{"speed", 1}, {"path", Json::array({Json{{"x", step % 5}, {"y", 0}, {"z", 1}}, Json{{"x", 2}, {"y", 0}, {"z", -1}}})}};
}

void enterScene(WirePeer& peer, const std::string& token) {
  ASSERT_GT(peer.login(token), 0);
  peer.send("bc", Json{{"scene_id", 3}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
  ASSERT_TRUE(peer.expect("bc").has_value());
}

TEST(SandboxAbuseTest, AClientThatNeverReadsIsClosedAndTheOthersKeepEveryMove) {
  LogLines log;
  sandbox::SandboxServer::Options options;
  options.socketPort = 0;
  options.webPort = 0;
  options.log = [&log](std::string_view line) { log.add(line); };
  options.maxQueuedBytes = 256 * 1024;
  sandbox::SandboxServer server(options);
  ASSERT_EQ(server.start(), std::nullopt);

  WirePeer mover(server.socketPort()), watcher(server.socketPort()), stalled(server.socketPort(), 4096);
  enterScene(mover, "mover");
  enterScene(watcher, "watcher");
  enterScene(stalled, "stalled");
  // From here on `stalled` reads nothing.
  ASSERT_TRUE(within(2s, [&] { return server.sessionCount() == 3; }));

  // 8 MB of moves in all (the system's buffers for the stalled one take up to a few MB), in rounds
  // that the watcher reads as they come.
  int seen = 0;
  constexpr int kRounds = 200, kPerRound = 10;
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kPerRound; ++i) {
      Json move = walk(i);
      move["note"] = std::string(4000, 'n');
      mover.send("ca", move);
    }
    for (int i = 0; i < kPerRound; ++i) seen += watcher.expect("ca", 5s).has_value();
  }
  EXPECT_EQ(seen, kRounds * kPerRound);
  EXPECT_TRUE(within(3s, [&] { return server.sessionCount() == 2; }));
  EXPECT_EQ(log.count("does not read"), 1);
  EXPECT_TRUE(stalled.closedByServer(5s));
  // The two left still talk.
  watcher.send("ca", walk(1));
  EXPECT_TRUE(mover.expect("ca").has_value());
}

TEST(SandboxAbuseTest, FrameHeadsAloneCostNoBodiesAndAreClosedAfterTheTimeLimit) {
  LogLines log;
  sandbox::SandboxServer::Options options;
  options.socketPort = 0;
  options.webPort = 0;
  options.log = [&log](std::string_view line) { log.add(line); };
  options.frameTimeLimit = 1500ms;
  sandbox::SandboxServer server(options);
  ASSERT_EQ(server.start(), std::nullopt);

  WirePeer beating(server.socketPort());
  ASSERT_GT(beating.login("beating"), 0);
  const double before = residentMb();
  // 200 heads announcing 4 MB each: a body sized on the head would be 800 MB.
  const uint8_t head[4] = {0x00, 0x40, 0x00, 0x00};
  std::vector<int> heads;
  for (int i = 0; i < 200; ++i) {
    const int fd = connectTo(server.socketPort());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, head, sizeof head, MSG_NOSIGNAL), 4);
    heads.push_back(fd);
  }
  ASSERT_TRUE(within(3s, [&] { return server.sessionCount() == 201; }));
  EXPECT_LT(residentMb() - before, kHeadsBoundMb);

  // The beating client sends a frame every 200 ms and stays; the heads are closed.
  const auto until = Clock::now() + 3500ms;
  while (Clock::now() < until) {
    beating.send("ae", Json::object());
    ASSERT_TRUE(beating.expect("ae").has_value());
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_TRUE(within(2s, [&] { return server.sessionCount() == 1; }));
  EXPECT_EQ(log.count("no complete frame"), 200);
  char byte;
  for (int fd : heads) {
    EXPECT_LE(::recv(fd, &byte, 1, 0), 0);
    ::close(fd);
  }
  beating.send("ae", Json::object());
  EXPECT_TRUE(beating.expect("ae").has_value());
}

TEST(SandboxAbuseTest, AnOversizedPostIsRefusedUnreadAndDrippingClientsDoNotStarveTheRest) {
  auto started = startedOnFreePorts();
  ASSERT_TRUE(started);
  sandbox::SandboxServer& server = *started;
  ASSERT_NE(server.webPort(), 0);
  const uint16_t web = server.webPort();

  // 500 MB: refused, and what it sends is passed over, never kept.
  const double before = residentMb();
  const int big = connectTo(web);
  ASSERT_GE(big, 0);
  ASSERT_TRUE(sendText(big, "POST /invoke/user/get_self_info HTTP/1.1\r\nHost: x\r\nContent-Type: "
                            "application/x-www-form-urlencoded\r\nContent-Length: 524288000\r\n\r\n"));
  std::thread uploader([big] {
    const std::string chunk(1024 * 1024, 'a');
    for (int i = 0; i < 500; ++i)
      if (!sendText(big, chunk)) break;
  });
  const std::string refused = readReply(big, 20s);
  uploader.join();
  ::close(big);
  EXPECT_EQ(refused.substr(0, 12), "HTTP/1.1 413") << refused.substr(0, 100);
  // Far below the upload (the thread sanitizer's shadow of the sending thread takes tens of MB).
  EXPECT_LT(residentMb() - before, 128.0);

  // Twenty clients dripping one header line a second, never finishing.
  std::vector<int> drips;
  for (int i = 0; i < 20; ++i) {
    const int fd = connectTo(web);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendText(fd, "GET /res/none HTTP/1.1\r\n"));
    drips.push_back(fd);
  }
  std::atomic<bool> dripping{true};
  std::thread dripper([&] {
    while (dripping) {
      for (int fd : drips) sendText(fd, "X-Slow: 1\r\n");
      for (int i = 0; i < 10 && dripping; ++i) std::this_thread::sleep_for(100ms);
    }
  });
  std::this_thread::sleep_for(300ms);
  for (int i = 0; i < 5; ++i) {
    EXPECT_LT(goodWebRequest(web), 1s) << i;
    std::this_thread::sleep_for(300ms);
  }
  dripping = false;
  dripper.join();
  for (int fd : drips) ::close(fd);
}

// utime + stime of a process, in seconds.
double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;
  long user = 0, system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// How many descriptors a process has open.
size_t openDescriptors(pid_t pid) {
  std::error_code ec;
  size_t n = 0;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end; !ec && it != end;
       it.increment(ec))
    ++n;
  return n;
}

TEST(SandboxAbuseTest, OutOfDescriptorsTheServerWaitsInsteadOfSpinningAndSaysSoOnce) {
  // The server runs in a child process limited to 128 descriptors; its log lines come up a pipe.
  int ports[2], lines[2];
  ASSERT_EQ(::pipe(ports), 0);
  ASSERT_EQ(::pipe(lines), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ports[0]);
    ::close(lines[0]);
    rlimit files{128, 128};
    ::setrlimit(RLIMIT_NOFILE, &files);
    sandbox::SandboxServer::Options options;
    options.socketPort = 0;
    options.webPort = 0;
    options.log = [fd = lines[1]](std::string_view line) {
      const std::string text = std::string(line) + "\n";
      (void)!::write(fd, text.data(), text.size());
    };
    sandbox::SandboxServer server(options);
    if (server.start()) ::_exit(1);
    const uint16_t port = server.socketPort();
    (void)!::write(ports[1], &port, sizeof port);
    ::pause();  // until the parent ends it
    ::_exit(0);
  }
  ::close(ports[1]);
  ::close(lines[1]);
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } reaper{child};
  uint16_t port = 0;
  ASSERT_EQ(::read(ports[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));

  // One connection that comes and goes first: the undefined-behaviour sanitizer checks a type the
  // first time it meets it through a pipe of its own, which it cannot open once the descriptors
  // are gone, and then takes sound objects for broken ones.
  // The crowd comes only once the server has closed it too: closed amid the crowd, it would free a
  // descriptor, and the server would rightly resume and then say again that it cannot accept.
  const size_t idle = openDescriptors(child);
  const int first = connectTo(port);
  const auto waitFor = [&](auto done) {
    for (const auto until = Clock::now() + 10s; Clock::now() < until && !done();) std::this_thread::sleep_for(5ms);
    return done();
  };
  ASSERT_TRUE(waitFor([&] { return openDescriptors(child) > idle; })) << "the first connection was never accepted";
  ::close(first);
  ASSERT_TRUE(waitFor([&] { return openDescriptors(child) <= idle; })) << "the first connection was never closed";
  std::vector<int> crowd;
  for (int i = 0; i < 200; ++i) {
    const int fd = connectTo(port);
    if (fd >= 0) crowd.push_back(fd);
  }
  EXPECT_EQ(crowd.size(), 200u);  // the backlog takes those the server cannot accept yet
  std::this_thread::sleep_for(500ms);
  const double cpuBefore = cpuSeconds(child);
  std::this_thread::sleep_for(2s);
  // Spinning would use the whole 2 s.
  EXPECT_LT(cpuSeconds(child) - cpuBefore, 0.4);

  // The log lines come up the pipe: all that have come, then more until `awaited` has or `until`.
  std::string log;
  const auto readLog = [&](Clock::time_point until, std::string_view awaited) {
    for (;;) {
      pollfd p{lines[0], POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        char chunk[4096];
        const ssize_t n = ::read(lines[0], chunk, sizeof chunk);
        if (n <= 0) return;
        log.append(chunk, static_cast<size_t>(n));
      } else if (Clock::now() >= until) {
        return;
      }
      if (!awaited.empty() && log.find(awaited) != std::string::npos) return;
    }
  };
  readLog(Clock::now(), {});
  size_t said = 0;
  for (size_t at = log.find("cannot accept"); at != std::string::npos; at = log.find("cannot accept", at + 1)) ++said;
  // Said once for the whole wait, not at each retry.
  EXPECT_EQ(said, 1u) << log;
  EXPECT_EQ(log.find("accepting connections again"), std::string::npos) << log;

  // Once the crowd has gone it accepts again; it may run short once more while the sessions
  // closing free their descriptors one by one.
  for (int fd : crowd) ::close(fd);
  readLog(Clock::now() + 5s, "accepting connections again");
  EXPECT_NE(log.find("accepting connections again"), std::string::npos) << log;
  ::close(ports[0]);
  ::close(lines[0]);
}

struct Descriptors {
  ~Descriptors() {
    for (int fd : fds) ::close(fd);
  }
  std::vector<int> fds;
};

// How long a fresh client's login on the game socket takes to be answered.
Clock::duration freshLogin(uint16_t port, const std::string& token) {
  WirePeer fresh(port);
  const auto asked = Clock::now();
  EXPECT_GT(fresh.login(token), 0);
  return Clock::now() - asked;
}

// The threads of this program (the sandbox runs in it).
size_t ownThreads() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST(SandboxAbuseTest, WebRequestsSentByHalfAndLeftThereDelayNoGoodRequestOrLogin) {
  auto started = startedOnFreePorts();
  ASSERT_TRUE(started);
  sandbox::SandboxServer& server = *started;
  const uint16_t web = server.webPort();
  ASSERT_NE(web, 0);
  const size_t threadsBefore = ownThreads();

  // 200 stop in the middle of the head, 200 after a head that promises a body.
  Descriptors half;
  for (int i = 0; i < 400; ++i) {
    const int fd = connectTo(web);
    ASSERT_GE(fd, 0) << i;
    ASSERT_TRUE(sendText(fd, i % 2 ? std::string_view("POST /invoke/user/get_self_info HTTP/1.1\r\nHost: x\r\nContent-Le")
                                   : std::string_view("POST /invoke/user/get_self_info HTTP/1.1\r\nHost: x\r\nContent-Type: "
                                                      "application/x-www-form-urlencoded\r\nContent-Length: 200\r\n\r\nToken=")));
    half.fds.push_back(fd);
  }
  // Every one of them is being read (under a thread checker threads start slowly). A fixed pool
  // never gets there: it frees a thread only when a read times out (5 s), so after this wait most of
  // the 400 are still ahead of the good requests below.
  for (const auto until = Clock::now() + 10s; Clock::now() < until && ownThreads() < threadsBefore + 400;)
    std::this_thread::sleep_for(20ms);
  for (int i = 0; i < 5; ++i) {
    EXPECT_LT(goodWebRequest(web), 1s) << i;
    EXPECT_LT(freshLogin(server.socketPort(), "fresh-" + std::to_string(i)), 1s) << i;
  }
}

TEST(SandboxAbuseTest, ACrowdEnteringOneSceneAtOnceAndNeverReadingDelaysNoFreshLogin) {
  auto started = startedOnFreePorts();
  ASSERT_TRUE(started);
  sandbox::SandboxServer& server = *started;

  // The crowd logs in, then all of it enters one scene at once and reads nothing more: the entries'
  // replies, each listing the crowd so far, pile up for them.
  constexpr int kCrowd = 600;
  std::vector<std::unique_ptr<WirePeer>> crowd;
  for (int i = 0; i < kCrowd; ++i) {
    crowd.push_back(std::make_unique<WirePeer>(server.socketPort(), 4096));
    ASSERT_GT(crowd.back()->login("crowd-" + std::to_string(i)), 0) << i;
  }
  for (auto& peer : crowd) peer->send("bc", Json{{"scene_id", 5}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
  for (int i = 0; i < 3; ++i) EXPECT_LT(freshLogin(server.socketPort(), "fresh-" + std::to_string(i)), 1s) << i;
  // And the crowd does get in: a newcomer finds it there.
  WirePeer newcomer(server.socketPort());
  ASSERT_GT(newcomer.login("newcomer"), 0);
  newcomer.send("bc", Json{{"scene_id", 5}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
  const auto reply = newcomer.expect("bc", 60s);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ((*reply)["users"].size(), static_cast<size_t>(kCrowd + 1));
}

// A peer without a socket, for driving the world directly.
struct SilentPeer : sandbox::Peer {
  void sendFrame(const sandbox::Frame&) override {}
  void close() override {}
};

TEST(SandboxAbuseTest, ATokenGoneLongerThanTheMemoryIsForgottenAndKeepsItsIdUntilThen) {
  sandbox::GameWorld world({}, sandbox::WorldSettings{std::chrono::seconds(60)});
  const auto start = Clock::now();
  world.tick(start);
  auto loginAs = [&](SilentPeer& peer, const std::string& token) {
    world.connected(peer);
    world.receive(peer, "bz", Json{{"type", 0}, {"uuid", token}, {"from", ""}, {"source", ""}});
    return world.player(peer)->userId;
  };
  SilentPeer first, stays;
  const int32_t gone = loginAs(first, "gone-soon");
  const int32_t online = loginAs(stays, "stays-online");
  world.disconnected(first);
  EXPECT_EQ(world.knownTokens(), 2u);

  // Half the memory later the token is still its user, on the web as on the socket.
  world.tick(start + 30s);
  EXPECT_EQ(world.userIdFor("gone-soon"), gone);
  SilentPeer back;
  EXPECT_EQ(loginAs(back, "gone-soon"), gone);
  world.disconnected(back);

  // Gone for longer than the memory: forgotten; the one still online is kept however long.
  world.tick(start + 30s + 61s);
  world.tick(start + 30s + 75s);
  EXPECT_EQ(world.knownTokens(), 1u);
  EXPECT_EQ(world.userIdFor("stays-online"), online);
  SilentPeer later;
  const int32_t fresh = loginAs(later, "gone-soon");
  EXPECT_NE(fresh, gone);
  EXPECT_NE(fresh, online);
}

}  // namespace
}  // namespace lumivale::testing
