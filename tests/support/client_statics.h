#pragma once
// Static state of the client that does not die with the engine. The client fixture resets it before
// and after every test; whoever adds such state adds its reset here.

namespace lumivale::testing {

void resetClientStatics();

}  // namespace lumivale::testing
