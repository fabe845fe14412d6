#include "core/log/log4u.h"

#include <ctime>

#include "engine/debug_log.h"

namespace lumivale {

std::string Log4U::header(LogLevel level) {
  static constexpr const char* kNames[] = {"DEBUG", "INFO", "WARNING", "ERROR", "NOLOG"};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char time[16];
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  return std::string("[") + time + "] [" + kNames[static_cast<int>(level)] + "]";
}

void Log4U::emit(LogLevel level, const std::string& line) {
  switch (level) {
    case LogLevel::WARNING: engine::Debug::LogWarning(line); break;
    case LogLevel::ERROR: engine::Debug::LogError(line); break;
    default: engine::Debug::Log(line); break;
  }
}

}  // namespace lumivale
