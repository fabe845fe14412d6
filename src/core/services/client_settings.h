#pragma once
// Everything the client reads from outside at start: hosts and ports, the access and cipher keys,
// folders and the log level. One settings file (JSON) and the command line set them; the values here
// are only the defaults.

#include <chrono>
#include <optional>
#include <string>

namespace lumivale {

struct ClientSettings {
  // The packaged resources of the source checkout and the bundles its build made, unless a setting
  // names others.
  static std::string defaultAssetsFolder();
  static std::string defaultBundlesFolder();

  std::string socketHost = "127.0.0.1";
  int socketPort = 8080;
  std::string webHost = "127.0.0.1";
  int webPort = 9301;
  // Host of the static files, optionally with ":port" (the deployed server uses the default port).
  std::string resHost = "127.0.0.1:9301";
  // Access value sent as "key_info" with a few requests: ten characters, letters, a digit, one dot.
  std::string uuidCryptKey = "Lvmk.qRzPa7";
  // DES key and initialisation vector shared with the server, eight ASCII characters each.
  static constexpr const char* kDefaultDesKey = "20161108";
  static constexpr const char* kDefaultDesIv = "lumiv4le";
  std::string desKey = kDefaultDesKey;
  std::string desIv = kDefaultDesIv;
  std::string dataFolder = "data";
  std::string assetsFolder = defaultAssetsFolder();
  // The packaged asset bundles (the avatars); the build makes them into a folder of its own.
  std::string bundlesFolder = defaultBundlesFolder();
  // debug, info, warning, error or nolog.
  std::string logLevel = "info";
  // "desktop", or "android": the client runs as on a phone and calls its host.
  std::string platform = "desktop";
  // How long, in milliseconds, each frame may go on reading received commands; what is left is
  // read in the next frame. At least one command is taken each frame whatever the value.
  double receiveBudgetMs = 2;

  std::chrono::microseconds receiveBudget() const {
    return std::chrono::microseconds(receiveBudgetMs > 0 ? static_cast<long long>(receiveBudgetMs * 1000) : 0);
  }
  // Downloads in flight to one host at a time; the rest wait their turn.
  int downloadsPerHost = 4;
  // Simulated players the in-process sandbox puts in each scene the client enters (0: none).
  int sandboxBots = 0;
  // The font the interface's texts are drawn with ("font_file"); empty: the system's CJK font.
  std::string fontFile;

  // Reads the members present in a JSON settings file over these values; answers the failure text.
  std::optional<std::string> loadFile(const std::string& path);
  // Applies the log level to the client's logger and the engine console.
  std::optional<std::string> applyLogLevel() const;
  // Sets the platform the engine reports; answers the failure text for an unknown one.
  std::optional<std::string> applyPlatform() const;
};

}  // namespace lumivale
