/*
 * Reserves one loopback port that refuses connections and builds client settings whose game, web
 * and resource addresses lead to it.
 */
#include "support/offline.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace lumivale::testing {

uint16_t refusingPort() {
  // The initializer runs once, even when several threads call, so later calls get the same port.
  // If it throws, the next call tries again.
  static const uint16_t port = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    // The port in the address is still 0, so bind lets the kernel pick a free one and getsockname
    // reads back which.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
      throw std::runtime_error("no loopback port to refuse connections on");
    // The descriptor stays open, bound and not listening, until the program ends.
    return ntohs(addr.sin_port);
  }();
  return port;
}

ClientSettings offlineSettings() {
  ClientSettings s;
  s.socketHost = "127.0.0.1";
  s.socketPort = refusingPort();
  s.webHost = "127.0.0.1";
  s.webPort = refusingPort();
  s.resHost = "127.0.0.1:" + std::to_string(refusingPort());
  return s;
}

}  // namespace lumivale::testing
