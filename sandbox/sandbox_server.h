#pragma once
// The stand-in game server: accepts clients on a TCP port, cuts their bytes into frames with the
// platform codec and hands the commands to the GameWorld, all on one thread of its own. Beside it
// runs the web interface and the static files (SandboxWebServer), which asks the world who a token
// is. Tests and the client executable embed it; `lumivale-sandbox` runs it on its own.
//
// Built for a crowd: each relayed frame is encoded once and shared; what is queued for a client is
// written in one gathered write after the commands at hand are handled; a client that does not read
// is closed once its queue passes a bound; a frame's body grows with the bytes that arrive; a
// connection without a complete frame for a while is closed; out of file descriptors, accepting
// pauses and retries.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumivale::sandbox {

class SandboxServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    // 0 picks a free port (tests); socketPort() tells which.
    uint16_t socketPort = 8080;
    // Where the server's own lines go (connections, logins, refused frames); none: quiet.
    std::function<void(std::string_view)> log;
    // The web interface and static files; 0 picks a free port, webPort() tells which. A port that
    // cannot be bound leaves the game socket serving alone, with a log line.
    uint16_t webPort = 9301;
    // Served as the static files: "/res/..." and "/resources/..." lie below it.
    std::string staticFolder = "assets/sandbox/files";
    // Simulated players put in each scene a client enters (0: none).
    int botsPerScene = 0;
    // Bytes queued for one client that it has not read yet; past this it is closed with a log line.
    size_t maxQueuedBytes = 8 * 1024 * 1024;
    // A connection that sends no complete frame for this long is closed (clients beat every 10 s).
    std::chrono::milliseconds frameTimeLimit{std::chrono::seconds(60)};
    // Threads beside the server's own that write to many clients at once (0: the server's alone).
    int writerThreads = 8;
    // Least time between two starts of writes to a crowd, so that each client's write carries the
    // frames of that long: fewer, fuller writes against a little latency.
    std::chrono::microseconds crowdWriteSpacing{10000};
    // A token whose user has been gone this long is forgotten, and so is a web user without a
    // request for this long.
    std::chrono::seconds tokenMemory{std::chrono::hours(1)};
    // Users kept at most, on the web port and on the socket (those online are always kept).
    size_t maxUsers = 2000;
  };

  explicit SandboxServer(Options options);
  ~SandboxServer();
  SandboxServer(const SandboxServer&) = delete;
  SandboxServer& operator=(const SandboxServer&) = delete;

  // Binds, listens and starts serving on the server's thread; answers the failure text.
  std::optional<std::string> start();
  // Closes every connection and joins the thread. Idempotent.
  void stop();
  bool running() const;
  uint16_t socketPort() const;
  // 0 while the web interface is not serving.
  uint16_t webPort() const;
  // Connections open now (for the load and abuse checks).
  size_t sessionCount() const;

 private:
  struct Impl;
  struct Session;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumivale::sandbox
