// lumivale-sandbox: the stand-in game server, on its own. Serves until SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "sandbox_server.h"

int main(int argc, char** argv) {
  using lumivale::sandbox::SandboxServer;

  CLI::App cli{"lumivale-sandbox: a stand-in game server for the lumivale client"};
  SandboxServer::Options options;
  cli.add_option("--host", options.host, "Address to listen on (default 127.0.0.1)");
  // Port 0: any free port, which the log names.
  cli.add_option("--port", options.socketPort, "Game socket port (default 8080; 0: any free one)")->check(CLI::Range(0, 65535));
  cli.add_option("--web-port", options.webPort, "Web interface and static file port (default 9301; 0: any free one)")
      ->check(CLI::Range(0, 65535));
  cli.add_option("--bots", options.botsPerScene, "Simulated players put in each scene a client enters (default 0)")
      ->check(CLI::Range(0, 1000));
  cli.add_option("--files", options.staticFolder, "Folder of the static files (default assets/sandbox/files)");
  CLI11_PARSE(cli, argc, argv);
  options.log = [](std::string_view line) { std::fprintf(stderr, "sandbox: %.*s\n", static_cast<int>(line.size()), line.data()); };

  // Blocked before the server's thread starts, so that only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  SandboxServer server(options);
  if (auto failure = server.start()) {
    std::fprintf(stderr, "lumivale-sandbox: %s\n", failure->c_str());
    return 1;
  }
  int signal = 0;
  sigwait(&stopSignals, &signal);
  server.stop();
  return 0;
}
