/*
 * Copies the given client settings over the defaults of the process-wide server variables.
 */
#include "core/global_vars.h"

namespace lumivale {

void GlobalVars::apply(const ClientSettings& s) {
  IPAddress = s.socketHost;
  IPPort = s.socketPort;
  WEBIPAddress = s.webHost;
  WEBIPPort = s.webPort;
  RESIPAddress = s.resHost;
  UUID_CRYPT_KEY = s.uuidCryptKey;
}

}  // namespace lumivale
