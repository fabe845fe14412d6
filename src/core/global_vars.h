#pragma once
// Server settings and the roots every URL is built from.

#include <string>

#include "core/client_settings.h"

namespace lumivale {

class GlobalVars {
 public:
  static inline std::string IPAddress = "127.0.0.1";
  static inline int IPPort = 8080;
  static inline std::string WEBIPAddress = "127.0.0.1";
  static inline int WEBIPPort = 9301;
  static inline std::string RESIPAddress = "127.0.0.1:9301";
  static constexpr int DEFAULT_SCREEN_WIDTH = 1080;
  static inline std::string UUID_CRYPT_KEY = ClientSettings{}.uuidCryptKey;

  static void apply(const ClientSettings& settings);
};

}  // namespace lumivale
