#pragma once
// Where a test points the client when it has no server of its own: a loopback port that refuses
// every connection for as long as the test program runs. No test may reach the default ports
// (8080, 9301): a developer's sandbox, or another client's, may be answering there.

#include <cstdint>

#include "core/services/client_settings.h"

namespace lumivale::testing {

// Bound on loopback but never listening, and held until the program ends: connects are refused at
// once, and no other program's listener can appear on it meanwhile.
uint16_t refusingPort();
// The default settings with the game socket, the web interface and the static files on that port.
ClientSettings offlineSettings();

}  // namespace lumivale::testing
