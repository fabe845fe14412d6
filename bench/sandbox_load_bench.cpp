// Load on the sandbox game server, on loopback: N players log in one after another and enter one
// scene, then each sends a walk ("ca", then "bf") `rate` times a second for a while; every "ca" must
// reach the N-1 others. Prints the login time, the walks sent of those planned, the share
// delivered, the latency of the deliveries (p50, p99, max), and the server's resident memory
// before, at its peak and after all have left.
//
// A delivery's latency runs from the system clock read just before its walk is sent to the
// kernel's stamp of its arrival on the receiving socket, so that the generator's own delays in
// reading (its threads share the machine with the server) are not counted as the server's; how
// long arrived data waited to be read is printed beside it ("reader p99") to show that the
// generator keeps up.
// A second scenario opens connections that send only a frame head announcing 4 MB and nothing
// more, and reports the memory before, while they are open and after they are closed.
//
// The server runs as a child process (the lumivale-sandbox built beside this program, or --sandbox
// PATH); with --before PATH the same scenarios also run against that binary and the ratios of the
// figures are printed. Every phase is bounded in time; the program stops by itself.
//
//   bench_sandbox_load_bench [--players 50,200,1000] [--seconds 10] [--rate 2] [--threads 4]
//                            [--heads 1000] [--sandbox PATH] [--before PATH]

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <csignal>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/frame_codec.h"

namespace {

using namespace lumivale;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int64_t nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

platform::Bytes frameOf(std::string_view cmd, const std::string& body) {
  auto frame = platform::encodeFrame(cmd, body);
  return frame ? *frame : platform::Bytes{};
}

int connectTo(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Room for a few seconds of a crowd's moves: a reader the busy machine runs late must not close
  // its window and so hold the server's writes back (set before connecting, for the window scale).
  int room = 1 << 20;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

bool sendAll(int fd, const platform::Bytes& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The server as a child process, on ports it binds itself (port 0) and names in its log: a port
// found free here and handed over could be taken by another program in between.
struct Server {
  pid_t pid = -1;
  uint16_t port = 0;
  std::thread logReader;

  bool start(const std::string& path) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], STDERR_FILENO);
      ::execl(path.c_str(), path.c_str(), "--port", "0", "--web-port", "0", nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    if (pid < 0) {
      ::close(out[0]);
      return false;
    }
    // Its log only when asked for (LUMIVALE_LOAD_SERVER_LOG=1); read to the end either way, so
    // that the server never waits on a full pipe.
    std::promise<uint16_t> bound;
    std::future<uint16_t> boundPort = bound.get_future();
    logReader = std::thread([fd = out[0], bound = std::move(bound)]() mutable {
      const bool echo = std::getenv("LUMIVALE_LOAD_SERVER_LOG") != nullptr;
      bool told = false;
      std::string line;
      char chunk[4096];
      for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
        if (echo) std::fwrite(chunk, 1, static_cast<size_t>(n), stderr);
        for (ssize_t i = 0; i < n && !told; ++i) {
          if (chunk[i] != '\n') {
            line += chunk[i];
            continue;
          }
          constexpr std::string_view kBound = "game socket on ";
          if (auto at = line.find(kBound); at != std::string::npos) {
            const size_t colon = line.rfind(':');
            unsigned value = 0;
            std::from_chars(line.data() + colon + 1, line.data() + line.size(), value);
            bound.set_value(static_cast<uint16_t>(value));
            told = true;
          }
          line.clear();
        }
      }
      if (!told) bound.set_value(0);
      ::close(fd);
    });
    if (boundPort.wait_for(5s) != std::future_status::ready) return false;
    port = boundPort.get();
    return port != 0;
  }
  double residentMb() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
  }
  void stop() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      bool ended = false;
      for (int i = 0; i < 100 && !ended; ++i) {
        ended = ::waitpid(pid, nullptr, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(20ms);
      }
      if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
      pid = -1;
    }
    // The pipe ends with the server.
    if (logReader.joinable()) logReader.join();
  }
  ~Server() { stop(); }
};

struct Client {
  int fd = -1;
  platform::Bytes in;
  size_t inAt = 0, inEnd = 0;
  int64_t nextSend = 0;
  double x = 0, z = 0;
};

// Cuts the frames out of a client's received bytes; `onFrame(cmd, body)` for each, as views into
// the bytes (nothing is copied per frame).
template <class F>
void cutFrames(Client& c, F&& onFrame) {
  for (;;) {
    const size_t left = c.inEnd - c.inAt;
    if (left < platform::kFrameHeadBytes) break;
    const size_t length = platform::loadBigEndian32(c.in.data() + c.inAt);
    if (left < platform::kFrameHeadBytes + length) break;
    auto record = platform::decodeMsgDataView(platform::ByteView(c.in.data() + c.inAt + platform::kFrameHeadBytes, length));
    c.inAt += platform::kFrameHeadBytes + length;
    if (record) onFrame(record->cmd, record->body);
  }
  // What is left of a frame moves to the front.
  if (c.inAt > 0) {
    std::memmove(c.in.data(), c.in.data() + c.inAt, c.inEnd - c.inAt);
    c.inEnd -= c.inAt;
    c.inAt = 0;
  }
}

// The system clock the kernel stamps received data with.
int64_t wallNs() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// Reads what is there straight into the client's buffer; false when the connection ended. With
// `arrived`, the kernel's stamp of the latest data read (the time it reached the socket, so that a
// reader that is late does not count as the server's latency), or 0 when there is none.
bool readSome(Client& c, int64_t* arrived = nullptr) {
  for (;;) {
    if (c.in.size() - c.inEnd < 16 * 1024) c.in.resize(c.inEnd + 64 * 1024);
    iovec part{c.in.data() + c.inEnd, c.in.size() - c.inEnd};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(c.fd, &message, MSG_DONTWAIT);
    if (n > 0) {
      c.inEnd += static_cast<size_t>(n);
      for (cmsghdr* m = CMSG_FIRSTHDR(&message); arrived && m; m = CMSG_NXTHDR(&message, m))
        if (m->cmsg_level == SOL_SOCKET && m->cmsg_type == SO_TIMESTAMPNS) {
          timespec t{};
          std::memcpy(&t, CMSG_DATA(m), sizeof t);
          *arrived = std::max(*arrived, int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec);
        }
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

// Blocks until a frame of `cmd` arrives (others are skipped); false after the limit.
bool awaitFrame(Client& c, std::string_view cmd, std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  bool found = false;
  while (!found && Clock::now() < until) {
    pollfd p{c.fd, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0 && !readSome(c)) return false;
    cutFrames(c, [&](std::string_view got, std::string_view) { found = found || got == cmd; });
  }
  return found;
}

struct Histogram {
  static constexpr size_t kBuckets = 600000;  // 0.1 ms each, up to 60 s
  std::vector<uint64_t> counts = std::vector<uint64_t>(kBuckets, 0);
  uint64_t total = 0;
  int64_t maxNs = 0;
  void add(int64_t ns) {
    ++total;
    maxNs = std::max(maxNs, ns);
    counts[std::min<size_t>(static_cast<size_t>(std::max<int64_t>(ns, 0) / 100000), kBuckets - 1)]++;
  }
  void merge(const Histogram& o) {
    for (size_t i = 0; i < kBuckets; ++i) counts[i] += o.counts[i];
    total += o.total;
    maxNs = std::max(maxNs, o.maxNs);
  }
  double quantileMs(double q) const {
    if (!total) return 0;
    const auto want = static_cast<uint64_t>(q * static_cast<double>(total));
    uint64_t seen = 0;
    for (size_t i = 0; i < kBuckets; ++i)
      if ((seen += counts[i]) > want) return static_cast<double>(i + 1) / 10.0;
    return static_cast<double>(kBuckets) / 10.0;
  }
};

struct CrowdResult {
  int players = 0;
  double loginSeconds = 0;
  uint64_t planned = 0, sent = 0, expected = 0, delivered = 0;
  // How long received data waited in the generator's sockets before it was read (its own delay,
  // not counted in the latency).
  double readerP99 = 0;
  double p50 = 0, p99 = 0, maxMs = 0;
  double rssStart = 0, rssPeak = 0, rssEnd = 0;
  bool complete = false;
};

std::string walkBody(Client& c, std::mt19937& random) {
  std::uniform_real_distribution<double> coord(-4, 4);
  const double tx = std::round(coord(random) * 100) / 100, tz = std::round(coord(random) * 100) / 100;
  char text[256];
  std::snprintf(text, sizeof text,
                R"({"speed":1,"path":[{"x":%.2f,"y":0,"z":%.2f},{"x":%.2f,"y":0,"z":%.2f}],"stamp":"%lld"})", c.x, c.z, tx,
                tz, static_cast<long long>(wallNs()));
  c.x = tx;
  c.z = tz;
  return text;
}

std::string postureBody(const Client& c) {
  char text[192];
  std::snprintf(text, sizeof text,
                R"({"pos_x":%.2f,"pos_y":0,"pos_z":%.2f,"action":{"route_x":0,"route_y":90,"route_z":0,"t":"walk"}})", c.x, c.z);
  return text;
}

CrowdResult crowd(const std::string& sandbox, int players, int seconds, double rate, int threads) {
  CrowdResult r;
  r.players = players;
  Server server;
  if (!server.start(sandbox)) {
    std::fprintf(stderr, "cannot start %s\n", sandbox.c_str());
    return r;
  }
  r.rssStart = server.residentMb();

  // Readers from the start: a player logged in is read all the while (what the others' arrivals
  // send it too), so that no window closes before the moves.
  std::vector<Client> clients(static_cast<size_t>(players));
  std::atomic<uint64_t> sent{0}, delivered{0};
  std::atomic<bool> go{false}, sending{true}, reading{true};
  std::vector<Histogram> histograms(static_cast<size_t>(threads)), lags(static_cast<size_t>(threads));
  std::vector<int> pollers;
  for (int w = 0; w < threads; ++w) pollers.push_back(::epoll_create1(EPOLL_CLOEXEC));
  const int64_t period = static_cast<int64_t>(1e9 / rate);
  int64_t start = 0, sendUntil = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < threads; ++w)
    workers.emplace_back([&, w] {
      std::mt19937 random(static_cast<uint32_t>(w + 1));
      const int poller = pollers[static_cast<size_t>(w)];
      std::vector<Client*> mine;
      Histogram& h = histograms[static_cast<size_t>(w)];
      Histogram& lag = lags[static_cast<size_t>(w)];
      uint64_t got = 0;
      epoll_event events[256];
      while (reading) {
        const int n = ::epoll_wait(poller, events, 256, 1);
        for (int i = 0; i < n; ++i) {
          auto& c = *static_cast<Client*>(events[i].data.ptr);
          int64_t arrived = 0;
          if (!readSome(c, &arrived)) {
            ::epoll_ctl(poller, EPOLL_CTL_DEL, c.fd, nullptr);
            continue;
          }
          const int64_t now = wallNs();
          if (!arrived) arrived = now;
          if (mine.empty()) {
            cutFrames(c, [](std::string_view, std::string_view) {});
            continue;
          }
          lag.add(now - arrived);
          cutFrames(c, [&](std::string_view cmd, std::string_view body) {
            if (cmd != "ca") return;
            const auto at = body.find("\"stamp\":\"");
            if (at == std::string_view::npos) return;
            int64_t stamp = 0;
            std::from_chars(body.data() + at + 9, body.data() + body.size(), stamp);
            h.add(arrived - stamp);
            ++got;
          });
        }
        if (got) delivered += std::exchange(got, 0);
        if (!go || !sending) continue;
        if (mine.empty())
          for (size_t i = static_cast<size_t>(w); i < clients.size(); i += static_cast<size_t>(threads)) {
            Client& c = clients[i];
            c.nextSend = start + static_cast<int64_t>(std::uniform_real_distribution<double>(0, 1)(random) * static_cast<double>(period));
            mine.push_back(&c);
          }
        const int64_t now = nowNs();
        for (Client* c : mine)
          if (now >= c->nextSend && c->nextSend < sendUntil) {
            c->nextSend += period;
            platform::Bytes out = frameOf("ca", walkBody(*c, random));
            const platform::Bytes posture = frameOf("bf", postureBody(*c));
            out.insert(out.end(), posture.begin(), posture.end());
            if (sendAll(c->fd, out)) ++sent;
          }
      }
    });

  // One after another: log in, enter scene 1, and wait for the scene reply before the next; then
  // the player is handed to a reader.
  const auto loginStart = Clock::now();
  const auto loginLimit = loginStart + 120s;
  int loggedIn = 0;
  for (auto& c : clients) {
    if (Clock::now() > loginLimit) break;
    c.fd = connectTo(server.port);
    if (c.fd < 0) break;
    const std::string token = "load-" + std::to_string(loggedIn);
    if (!sendAll(c.fd, frameOf("bz", R"({"type":0,"uuid":")" + token + R"(","from":"","source":""})")) ||
        !awaitFrame(c, "bz", 30s))
      break;
    if (!sendAll(c.fd, frameOf("bc", R"({"scene_id":1,"pos_x":"0","pos_y":"0","pos_z":"-1"})")) || !awaitFrame(c, "bc", 30s))
      break;
    // The kernel stamps what arrives on the socket with the system clock.
    int on = 1;
    ::setsockopt(c.fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = &c;
    ::epoll_ctl(pollers[static_cast<size_t>(loggedIn % threads)], EPOLL_CTL_ADD, c.fd, &ev);
    ++loggedIn;
  }
  r.loginSeconds = std::chrono::duration<double>(Clock::now() - loginStart).count();
  if (loggedIn < players) {
    std::fprintf(stderr, "only %d of %d players logged in within the limit\n", loggedIn, players);
    if (loggedIn < players && clients[static_cast<size_t>(loggedIn)].fd >= 0) ::close(clients[static_cast<size_t>(loggedIn)].fd);
    clients.resize(static_cast<size_t>(loggedIn));
  }
  r.rssPeak = server.residentMb();

  // Moves: every player `rate` times a second, each at its own phase.
  start = nowNs() + 500'000'000;
  sendUntil = start + int64_t{seconds} * 1'000'000'000;
  go = true;

  // Sampling memory while the moves run, then waiting for the last deliveries (a bounded time).
  while (nowNs() < sendUntil) {
    r.rssPeak = std::max(r.rssPeak, server.residentMb());
    std::this_thread::sleep_for(200ms);
  }
  sending = false;
  for (auto until = Clock::now() + 15s; Clock::now() < until;) {
    r.rssPeak = std::max(r.rssPeak, server.residentMb());
    if (delivered >= sent * static_cast<uint64_t>(clients.size() - 1)) break;
    std::this_thread::sleep_for(100ms);
  }
  reading = false;
  for (auto& t : workers) t.join();
  for (int poller : pollers) ::close(poller);

  Histogram all, lag;
  for (const auto& h : histograms) all.merge(h);
  for (const auto& h : lags) lag.merge(h);
  r.planned = static_cast<uint64_t>(rate * seconds * static_cast<double>(clients.size()));
  r.readerP99 = lag.quantileMs(0.99);
  r.sent = sent;
  r.expected = sent * static_cast<uint64_t>(clients.empty() ? 0 : clients.size() - 1);
  r.delivered = delivered;
  r.p50 = all.quantileMs(0.50);
  r.p99 = all.quantileMs(0.99);
  r.maxMs = static_cast<double>(all.maxNs) / 1e6;
  r.complete = loggedIn == players;

  for (auto& c : clients) ::close(c.fd);
  std::this_thread::sleep_for(3s);
  r.rssEnd = server.residentMb();
  return r;
}

struct HeadsResult {
  int connections = 0;
  double rssStart = 0, rssOpen = 0, rssEnd = 0;
};

HeadsResult heads(const std::string& sandbox, int connections) {
  HeadsResult r;
  r.connections = connections;
  Server server;
  if (!server.start(sandbox)) return r;
  r.rssStart = server.residentMb();
  std::vector<int> fds;
  const auto head = [] {
    platform::Bytes h(platform::kFrameHeadBytes);
    const uint32_t length = 4u * 1024 * 1024;
    for (int i = 0; i < 4; ++i) h[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (24 - 8 * i));
    return h;
  }();
  for (int i = 0; i < connections; ++i) {
    const int fd = connectTo(server.port);
    if (fd < 0) break;
    sendAll(fd, head);
    fds.push_back(fd);
  }
  std::this_thread::sleep_for(1s);
  r.rssOpen = server.residentMb();
  for (int fd : fds) ::close(fd);
  std::this_thread::sleep_for(2s);
  r.rssEnd = server.residentMb();
  return r;
}

std::vector<int> listOf(const std::string& text) {
  std::vector<int> out;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) out.push_back(std::stoi(part));
  return out;
}

void printCrowd(const char* label, const CrowdResult& r) {
  const double share = r.expected ? 100.0 * static_cast<double>(r.delivered) / static_cast<double>(r.expected) : 0;
  std::printf("%-7s players %5d%s  login %6.2f s  walks %7llu / %7llu  delivered %10llu / %10llu = %6.2f%%  latency p50 %8.1f ms  p99 %8.1f ms  max %8.1f ms  (reader p99 %5.1f ms)  rss start %7.1f MB  peak %7.1f MB  after %7.1f MB\n",
              label, r.players, r.complete ? "" : "*", r.loginSeconds, static_cast<unsigned long long>(r.sent),
              static_cast<unsigned long long>(r.planned), static_cast<unsigned long long>(r.delivered), static_cast<unsigned long long>(r.expected), share, r.p50, r.p99,
              r.maxMs, r.readerP99, r.rssStart, r.rssPeak, r.rssEnd);
  std::fflush(stdout);
}

void printHeads(const char* label, const HeadsResult& r) {
  std::printf("%-7s %d connections sending only a 4 MB head: rss start %.1f MB  while open %.1f MB  after closing %.1f MB\n",
              label, r.connections, r.rssStart, r.rssOpen, r.rssEnd);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string sandbox = LUMIVALE_SANDBOX_EXE, before;
  std::vector<int> sizes = {50, 200, 1000};
  int seconds = 10, threads = 4, headCount = 1000;
  double rate = 2;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--players") sizes = listOf(value);
    else if (key == "--seconds") seconds = std::clamp(std::stoi(value), 1, 120);
    else if (key == "--rate") rate = std::clamp(std::stod(value), 0.1, 20.0);
    else if (key == "--threads") threads = std::clamp(std::stoi(value), 1, 16);
    else if (key == "--heads") headCount = std::clamp(std::stoi(value), 0, 5000);
    else if (key == "--sandbox") sandbox = value;
    else if (key == "--before") before = value;
    else {
      std::fprintf(stderr, "unknown option %s\n", key.c_str());
      return 2;
    }
  }
  for (int& n : sizes) n = std::clamp(n, 2, 5000);
  // Each player is a descriptor here and one in the server.
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
  std::signal(SIGPIPE, SIG_IGN);

  std::printf("one scene, %.1f walks a second per player for %d s (\"*\": not every player logged in)\n", rate, seconds);
  for (int n : sizes) {
    const CrowdResult after = crowd(sandbox, n, seconds, rate, threads);
    printCrowd("after", after);
    if (before.empty()) continue;
    const CrowdResult old = crowd(before, n, seconds, rate, threads);
    printCrowd("before", old);
    const auto share = [](const CrowdResult& r) {
      return r.expected ? static_cast<double>(r.delivered) / static_cast<double>(r.expected) : 0.0;
    };
    std::printf("ratio after / before at %d players: login %.3f  delivered %.2f  p99 %.4f  peak rss %.2f  rss after leaving %.2f\n", n,
                after.loginSeconds / std::max(old.loginSeconds, 1e-9), share(after) / std::max(share(old), 1e-9),
                after.p99 / std::max(old.p99, 1e-9), after.rssPeak / std::max(old.rssPeak, 1e-9),
                after.rssEnd / std::max(old.rssEnd, 1e-9));
  }
  if (headCount > 0) {
    const HeadsResult after = heads(sandbox, headCount);
    printHeads("after", after);
    if (!before.empty()) {
      const HeadsResult old = heads(before, headCount);
      printHeads("before", old);
      std::printf("ratio after / before: memory while open %.3f, after closing %.3f\n",
                  after.rssOpen / std::max(old.rssOpen, 1e-9), after.rssEnd / std::max(old.rssEnd, 1e-9));
    }
  }
  return 0;
}
