// The lumivale client: boots the engine and the first scene and runs frames in real time until it is
// asked to quit (SIGINT, SIGTERM, --seconds, --frames). Standard input plays the host: each line is
// one host call as JSON, {"object": ..., "method": ..., "arg": ...}, delivered at the start of the
// next frame.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "core/client_boot.h"
#include "core/client_settings.h"
#include "core/host_entry.h"
#include "core/log4u.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/run_loop.h"

namespace {

extern "C" void onSignal(int) { lumivale::engine::Application::Quit(); }

}  // namespace

int main(int argc, char** argv) {
  using namespace lumivale;

  CLI::App cli{"lumivale: the game client, run as a desktop player"};
  std::string settingsFile;
  std::optional<double> seconds;
  std::optional<long long> frames;
  ClientSettings settings;
  std::optional<std::string> socketHost, webHost, resHost, dataFolder, assetsFolder, logLevel;
  std::optional<int> socketPort, webPort;
  double fps = 60;

  cli.add_option("--settings", settingsFile, "JSON settings file read before the options below");
  cli.add_option("--seconds", seconds, "Quit after this many seconds of real time")->check(CLI::PositiveNumber);
  cli.add_option("--frames", frames, "Quit after this many frames")->check(CLI::PositiveNumber);
  cli.add_option("--fps", fps, "Frames per second of the run loop")->check(CLI::Range(1.0, 1000.0));
  cli.add_option("--host", socketHost, "Game server host (socket)");
  cli.add_option("--port", socketPort, "Game server port (socket, default 8080)")->check(CLI::Range(1, 65535));
  cli.add_option("--web-host", webHost, "Web interface host");
  cli.add_option("--web-port", webPort, "Web interface port (default 9301)")->check(CLI::Range(1, 65535));
  cli.add_option("--res-host", resHost, "Static file host, optionally host:port");
  cli.add_option("--data", dataFolder, "Writable data folder (download cache)");
  cli.add_option("--assets", assetsFolder, "Folder of the packaged resources");
  cli.add_option("--log-level", logLevel, "debug, info, warning, error or nolog");
  CLI11_PARSE(cli, argc, argv);

  if (!settingsFile.empty())
    if (auto err = settings.loadFile(settingsFile)) {
      std::fprintf(stderr, "lumivale: %s\n", err->c_str());
      return 2;
    }
  if (socketHost) settings.socketHost = *socketHost;
  if (socketPort) settings.socketPort = *socketPort;
  if (webHost) settings.webHost = *webHost;
  if (webPort) settings.webPort = *webPort;
  if (resHost) settings.resHost = *resHost;
  if (dataFolder) settings.dataFolder = *dataFolder;
  if (assetsFolder) settings.assetsFolder = *assetsFolder;
  if (logLevel) settings.logLevel = *logLevel;
  if (auto err = settings.applyLogLevel()) {
    std::fprintf(stderr, "lumivale: %s\n", err->c_str());
    return 2;
  }

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::signal(SIGPIPE, SIG_IGN);

  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
  engine::Engine engine;
  ClientBoot::boot(engine, settings);

  HostCallQueue hostCalls;
  HostLineReader hostInput(STDIN_FILENO, hostCalls);
  engine.addFrameStartHook([&hostCalls] {
    for (const auto& line : hostCalls.drain()) HostEntry::CallJsonLine(line);
  });

  engine::RunLimits limits;
  limits.seconds = seconds;
  limits.frames = frames;
  const long long ran = engine::RunLoop(fps).run(engine, limits);
  Log4U::LogInfo("lumivale quit after", ran, "frames");
  return 0;
}
