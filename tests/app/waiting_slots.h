#pragma once
// The registration slots that the client calls but that a feature not built yet fills, each with
// the folder of the feature that fills it. The boot check (boot_slots_test.cpp) fails on a slot
// left empty that is not listed here, and on a listed slot that is filled: whoever fills one
// removes its line.

#include <map>
#include <string>

namespace lumivale::testing {

inline const std::map<std::string, std::string, std::less<>>& waitingSlots() {
  static const std::map<std::string, std::string, std::less<>> table{
      // slot                                              filled by
  };
  return table;
}

// Slots the executable fills for its own run (src/app/main.cpp), not the composition root: the
// check neither asks for them nor minds them.
inline const std::map<std::string, std::string, std::less<>>& executableSlots() {
  static const std::map<std::string, std::string, std::less<>> table{
      {"SocketBaseModel.loginRefused", "a desktop run ends on a refused login"},
  };
  return table;
}

}  // namespace lumivale::testing
