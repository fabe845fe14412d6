#pragma once
// The state the whole client shares. Most of it is static so that any code reads it without holding
// the component.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"

namespace lumivale {

class BaseData : public engine::Behaviour {
 public:
  // The login token the host hands over; sent as "uuid" with "bz" and as "Token" with web requests.
  // It never goes to a log line.
  static inline std::optional<std::string> uuid;
  // The scene the client enters after login ("scene_id" of "bc").
  static inline int32_t sceneid = 0;

  // Back to the values of a fresh start (the test fixture runs one client per engine).
  static void resetStatics();
};

}  // namespace lumivale
