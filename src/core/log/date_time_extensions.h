#pragma once

#include <chrono>
#include <cstdint>

namespace lumivale {

class DateTimeExtensions {
 public:
  static constexpr std::chrono::sys_seconds Jan1st1970{};
  // Milliseconds from 1970-01-01 UTC to now, cut toward zero. The date passed in is not used:
  // callers pass the current local time and expect the current UTC value.
  static int64_t currentTimeMillis(std::chrono::system_clock::time_point d = {});
};

}  // namespace lumivale
