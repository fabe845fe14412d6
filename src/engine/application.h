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
  // Folder of the packaged asset bundles: "StreamingAssets" under the data folder unless set (the
  // build writes the bundles it makes into a folder of its own).
  static std::string streamingAssetsPath();
  static void setStreamingAssetsPath(std::string path);

  // Asks the run loop to end after the current frame.
  static void Quit();
  static bool quitRequested();
  static void clearQuitRequest();
};

}  // namespace lumivale::engine
