#pragma once
// Server settings and the roots every URL is built from. The hosts, the ports and the access value
// come from the settings; the roots are rebuilt from them whenever the settings are applied, so a
// URL is never built from one host and a root from another.

#include <string>

#include "core/services/client_settings.h"

namespace lumivale {

class GlobalVars {
 public:
  static std::string IPAddress;
  static int IPPort;
  static std::string WEBIPAddress;
  static int WEBIPPort;
  // Host of the static files, optionally with ":port".
  static std::string RESIPAddress;
  static constexpr int DEFAULT_SCREEN_WIDTH = 1080;
  static std::string UUID_CRYPT_KEY;

  // "http://" + web host + ":" + port: every "/invoke/" request is this plus its path.
  static std::string webRoot;
  // "http://" + static-file host.
  static std::string resRoot;
  static std::string resDir;   // resRoot + "/res"
  static std::string webDir;   // resRoot + "/resources"
  static std::string jsonURL;  // room layout files, ends with "/"
  static std::string upfileURL;
  static std::string upfileCharacterURL;
  static std::string upfileFamilyImg;
  static std::string HourseImgAssetbundleBaseURL;

  // Where the packaged asset bundles lie; depends on the platform and the data folder, both of
  // which may change after the settings were applied, so it is worked out on each call.
  static std::string AssetbundleBaseURL();

  static std::string getWebResURL(const std::string& path);

  // Takes the hosts, ports, the access value and the cipher key from the settings and rebuilds
  // every root.
  static void apply(const ClientSettings& settings);

 private:
  static void rebuildRoots();
  static bool rootsBuiltAtStart_;
};

}  // namespace lumivale
