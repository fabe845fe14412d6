/*
 * Keeps the server addresses and the URL roots built from them. Both get their default values
 * during static initialisation; later `apply` overwrites the addresses, rebuilds the roots and
 * passes the cipher and download settings on to the classes that use them. The roots are plain
 * strings, so a host changed without `rebuildRoots` leaves them at the old value.
 */
#include "core/web/global_vars.h"

#include <algorithm>

#include "core/web/des_utils.h"
#include "core/web/download_handle.h"
#include "engine/application.h"

namespace lumivale {

namespace {
// Must stay above the statics that copy from it: objects in one source file are initialised in the
// order of their definitions.
const ClientSettings kDefaults{};
}  // namespace

std::string GlobalVars::IPAddress = kDefaults.socketHost;
int GlobalVars::IPPort = kDefaults.socketPort;
std::string GlobalVars::WEBIPAddress = kDefaults.webHost;
int GlobalVars::WEBIPPort = kDefaults.webPort;
std::string GlobalVars::RESIPAddress = kDefaults.resHost;
std::string GlobalVars::UUID_CRYPT_KEY = kDefaults.uuidCryptKey;

std::string GlobalVars::webRoot;
std::string GlobalVars::resRoot;
std::string GlobalVars::resDir;
std::string GlobalVars::webDir;
std::string GlobalVars::jsonURL;
std::string GlobalVars::upfileURL;
std::string GlobalVars::upfileCharacterURL;
std::string GlobalVars::upfileFamilyImg;
std::string GlobalVars::HourseImgAssetbundleBaseURL;
// Defined after the hosts above, so the roots of the defaults exist before anything runs.
bool GlobalVars::rootsBuiltAtStart_ = (rebuildRoots(), true);

void GlobalVars::rebuildRoots() {
  webRoot = "http://" + WEBIPAddress + ":" + std::to_string(WEBIPPort);
  resRoot = "http://" + RESIPAddress;
  resDir = resRoot + "/res";
  webDir = resRoot + "/resources";
  jsonURL = webDir + "/house/";
  upfileURL = webRoot + "/invoke/upload/house_diy";
  upfileCharacterURL = webRoot + "/invoke/upload/mobile_character";
  upfileFamilyImg = webRoot + "/invoke/upload/gang_logo";
  HourseImgAssetbundleBaseURL = webDir + "/item_user";
}

void GlobalVars::apply(const ClientSettings& s) {
  IPAddress = s.socketHost;
  IPPort = s.socketPort;
  WEBIPAddress = s.webHost;
  WEBIPPort = s.webPort;
  RESIPAddress = s.resHost;
  UUID_CRYPT_KEY = s.uuidCryptKey;
  rebuildRoots();
  // The boot code hands the settings to this class only; the cipher's key and vector are settings
  // too.
  DESUtils::DEFAULT_KEY = s.desKey;
  DESUtils::DEFAULT_IV = s.desIv;
  // Clamped before the cast: 0 and -1 both become 1, while -1 cast directly would be the largest
  // size_t.
  DownloadHandle::transfersPerHost = static_cast<size_t>(std::max(s.downloadsPerHost, 1));
}

// Each branch ends in "/", so a relative name can be appended directly. On Android "!/" separates
// the package's path from the entry inside it.
std::string GlobalVars::AssetbundleBaseURL() {
  using engine::Application;
  if (Application::isAndroid()) return "jar:file://" + Application::dataPath() + "!/assets/";
  if (Application::isIPhone()) return Application::dataPath() + "/Raw/";
  return Application::streamingAssetsPath() + "/";
}

std::string GlobalVars::getWebResURL(const std::string& path) { return webDir + "/" + path; }

}  // namespace lumivale
