#pragma once
// What the client knows of the device it runs on. The platform is a setting: the executable runs as
// desktop, tests switch to Android to exercise the host calls.

#include <string>

namespace lumivale::engine {

enum class RuntimePlatform { Android, IPhonePlayer, Desktop };

class Application {
 public:
  static RuntimePlatform platform();
  static void setPlatform(RuntimePlatform platform);
  static bool isAndroid() { return platform() == RuntimePlatform::Android; }
  static bool isIPhone() { return platform() == RuntimePlatform::IPhonePlayer; }
  static bool isDesktop() { return platform() == RuntimePlatform::Desktop; }

  // Writable folder of the application (download cache and other files).
  static const std::string& persistentDataPath();
  static void setPersistentDataPath(std::string path);
  // Read-only folder of the packaged resources.
  static const std::string& dataPath();
  static void setDataPath(std::string path);
  static std::string streamingAssetsPath() { return dataPath() + "/StreamingAssets"; }

  // Asks the run loop to end after the current frame.
  static void Quit();
  static bool quitRequested();
  static void clearQuitRequest();
};

}  // namespace lumivale::engine
