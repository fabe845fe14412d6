/*
 * Reads the system clock at each call and converts its distance from the epoch.
 */
#include "core/log/date_time_extensions.h"

namespace lumivale {

int64_t DateTimeExtensions::currentTimeMillis(std::chrono::system_clock::time_point) {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now() - Jan1st1970).count();
}

}  // namespace lumivale
