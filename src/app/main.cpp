// The lumivale client: boots the engine and the first scene and runs frames in real time until it is
// asked to quit (SIGINT, SIGTERM, --seconds, --frames). With no game server configured (no --host
// and no "socket_host" in the settings file) it starts the sandbox server in-process on loopback
// and plays against it. Standard input plays the host: each line is one host call as JSON,
// {"object": ..., "method": ..., "arg": ...}, delivered at the start of the next frame; lines with an
// "input" member are taps, pointer moves, joystick axes, keys and captures (engine/input_line.h). With
// --platform android the client calls its host too: one JSON line per call on standard output.

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/boot/client_boot.h"
#include "commands/socket_base_model.h"
#include "core/state/base_data.h"
#include "core/services/client_settings.h"
#include "core/host/host_entry.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/screen_capture.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "platform/host_bridge_lines.h"
#include "sandbox_server.h"

namespace {

extern "C" void onSignal(int) { lumivale::engine::Application::Quit(); }

// The room the desktop player enters.
constexpr const char* kFirstRoom = R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"0","pos_y":"0","pos_z":"0"})";

// Whether the settings file names a game server of its own.
bool fileNamesSocketHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const auto j = nlohmann::json::parse(in, nullptr, false);
  return j.is_object() && j.contains("socket_host");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lumivale;

  CLI::App cli{"lumivale: the game client, run as a desktop player"};
  std::string settingsFile;
  std::optional<double> seconds;
  std::optional<long long> frames;
  ClientSettings settings;
  std::optional<std::string> socketHost, webHost, resHost, dataFolder, assetsFolder, logLevel, bundlesFolder;
  std::optional<int> socketPort, webPort, bots;
  double fps = 60;
  bool noSandbox = false;
  // On a phone the host hands the token over; the desktop player stands in for the host.
  std::string token = "desktop-player";

  cli.add_option("--settings", settingsFile, "JSON settings file read before the options below");
  cli.add_option("--seconds", seconds, "Quit after this many seconds of real time")->check(CLI::PositiveNumber);
  cli.add_option("--frames", frames, "Quit after this many frames")->check(CLI::PositiveNumber);
  cli.add_option("--fps", fps, "Frames per second of the run loop")->check(CLI::Range(1.0, 1000.0));
  cli.add_option("--host", socketHost, "Game server host (socket)");
  cli.add_option("--port", socketPort, "Game server port (socket, default 8080; 0: a free one for the in-process sandbox)")
      ->check(CLI::Range(0, 65535));
  cli.add_option("--web-host", webHost, "Web interface host");
  cli.add_option("--web-port", webPort, "Web interface port (default 9301; 0: a free one for the in-process sandbox)")
      ->check(CLI::Range(0, 65535));
  cli.add_option("--res-host", resHost, "Static file host, optionally host:port");
  cli.add_option("--data", dataFolder, "Writable data folder (download cache)");
  cli.add_option("--assets", assetsFolder, "Folder of the packaged resources");
  cli.add_option("--bundles", bundlesFolder, "Folder of the packaged asset bundles (the avatars)");
  cli.add_option("--log-level", logLevel, "debug, info, warning, error or nolog");
  cli.add_option("--token", token, "Login token, as the host application would hand it over");
  cli.add_flag("--no-sandbox", noSandbox, "Do not start the in-process sandbox server");
  cli.add_option("--bots", bots, "Simulated players the in-process sandbox puts in each scene (setting sandbox_bots)")
      ->check(CLI::Range(0, 1000));
  std::optional<std::string> platformName;
  std::string captureFile, captureSceneFile;
  std::optional<std::string> fontFile;
  cli.add_option("--capture", captureFile, "At quit, write the screen as a phone shows it (scene, then interface) to this PNG file");
  cli.add_option("--capture-scene", captureSceneFile, "At quit, write what the main camera alone sees (no interface) to this PNG file");
  cli.add_option("--font", fontFile, "Font file the interface's texts are drawn with (setting font_file)");
  cli.add_option("--platform", platformName, "desktop (default), or android: host calls as JSON lines on standard output");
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
  if (bundlesFolder) settings.bundlesFolder = *bundlesFolder;
  if (logLevel) settings.logLevel = *logLevel;
  if (fontFile) settings.fontFile = *fontFile;
  if (bots) settings.sandboxBots = *bots;
  if (platformName) settings.platform = *platformName;
  if (auto err = settings.applyPlatform()) {
    std::fprintf(stderr, "lumivale: %s\n", err->c_str());
    return 2;
  }
  if (auto err = settings.applyLogLevel()) {
    std::fprintf(stderr, "lumivale: %s\n", err->c_str());
    return 2;
  }
  if (auto missing = ClientBoot::missingScenes(settings)) {
    std::fprintf(stderr, "lumivale: %s\n", missing->c_str());
    return 1;
  }

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::signal(SIGPIPE, SIG_IGN);

  std::optional<sandbox::SandboxServer> sandbox;
  const bool serverConfigured = socketHost || (!settingsFile.empty() && fileNamesSocketHost(settingsFile));
  const bool inProcessSandbox = !serverConfigured && !noSandbox;
  for (const auto& [what, port] : {std::pair{"socket", settings.socketPort}, std::pair{"web", settings.webPort}})
    if (port < (inProcessSandbox ? 0 : 1) || port > 65535) {
      std::fprintf(stderr, "lumivale: %s port %d is out of range%s\n", what, port,
                   port == 0 ? " (0 picks a free port for the in-process sandbox only)" : "");
      return 2;
    }
  if (inProcessSandbox) {
    settings.socketHost = "127.0.0.1";
    // The web interface beside it answers the token's own record; its files are packaged ones,
    // wherever the client is started from.
    sandbox.emplace(sandbox::SandboxServer::Options{
        settings.socketHost, static_cast<uint16_t>(settings.socketPort),
        [](std::string_view line) { engine::Debug::Log("sandbox: " + std::string(line)); },
        static_cast<uint16_t>(settings.webPort), settings.assetsFolder + "/sandbox/files", settings.sandboxBots});
    if (auto failure = sandbox->start()) {
      std::fprintf(stderr, "lumivale: %s (is a sandbox running already? then pass --no-sandbox)\n", failure->c_str());
      return 1;
    }
    // Port 0 asked for free ones: the client talks to the ports the sandbox got (its log names them).
    settings.socketPort = sandbox->socketPort();
    if (sandbox->webPort()) settings.webPort = sandbox->webPort();
    // Pictures come from the sandbox's web interface too, whichever port it was given.
    if (!resHost && settings.resHost == ClientSettings{}.resHost)
      settings.resHost = settings.socketHost + ":" + std::to_string(settings.webPort);
  }

  // On Android the host reads the client's calls from standard output; log lines stay on stderr.
  platform::JsonLinesHost hostOutput(std::cout);
  if (engine::Application::isAndroid()) HostMessage::setBridge(&hostOutput);
  engine::Engine engine;
  ClientBoot::boot(engine, settings);
  // The desktop player stands in for the phone's host: a refused login ends the run with the reason.
  int status = 0;
  if (!engine::Application::isAndroid())
    SocketBaseModel::loginRefused = [&status](const std::string& reason) {
      std::fprintf(stderr, "lumivale: the server refused the login: %s\n", reason.c_str());
      status = 3;
      engine::Application::Quit();
    };
  // What the host does at start: it hands over the token; once the start-up screen has run to its
  // end and left the first scene, it asks for the room (a request of its own from standard input
  // before that takes the place of this one).
  HostEntry::Call(BaseData::kObjectName, "ReceiveUuidFromAndroid", token);
  bool roomAsked = false;
  engine.addFrameStartHook([&engine, &roomAsked] {
    if (roomAsked || BaseData::loading < 100) return;
    if (engine.activeScene().name() == ClientBoot::kFirstScene) return;
    roomAsked = true;
    HostEntry::Call(BaseData::kObjectName, "Load", kFirstRoom);
  });

  HostCallQueue hostCalls;
  HostLineReader hostInput(STDIN_FILENO, hostCalls);
  // A flood on standard input takes a part of each frame, never the whole run: a signal to quit is
  // seen between two lines.
  engine.addFrameStartHook([&hostCalls] { HostEntry::CallQueuedLines(hostCalls, std::chrono::milliseconds(8)); });

  engine::RunLimits limits;
  limits.seconds = seconds;
  limits.frames = frames;
  const long long ran = engine::RunLoop(fps).run(engine, limits);
  Log4U::LogInfo("lumivale quit after", ran, "frames");
  using Capture = engine::ScreenCapture::Content;
  for (const auto& [file, content] : {std::pair{captureFile, Capture::Screen}, std::pair{captureSceneFile, Capture::Scene}}) {
    if (file.empty() || status != 0) continue;
    if (auto failure = engine::ScreenCapture::WritePng(file, content)) {
      std::fprintf(stderr, "lumivale: %s\n", failure->c_str());
      status = 1;
    } else {
      Log4U::LogInfo(content == Capture::Screen ? "captured the screen into" : "captured the main camera into", file);
    }
  }
  if (sandbox) sandbox->stop();
  return status;
}
