/*
 * Builds the prefix of a log line and maps levels to engine channels for the templates in the
 * header.
 */
#include "core/log/log4u.h"

#include <ctime>

#include "engine/debug_log.h"

namespace lumivale {

std::string Log4U::header(LogLevel level) {
  // Indexed by the level's number, so the order must match LogLevel.
  static constexpr const char* kNames[] = {"DEBUG", "INFO", "WARNING", "ERROR", "NOLOG"};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char time[16];
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  return std::string("[") + time + "] [" + kNames[static_cast<int>(level)] + "]";
}

// DEBUG and INFO share the Log channel. Both kept and emit map through here, so the test and the
// write agree.
static engine::LogChannel channelOf(Log4U::LogLevel level) {
  switch (level) {
    case Log4U::LogLevel::WARNING: return engine::LogChannel::Warning;
    case Log4U::LogLevel::ERROR: return engine::LogChannel::Error;
    default: return engine::LogChannel::Log;
  }
}

bool Log4U::kept(LogLevel level) { return engine::Debug::Keeps(channelOf(level)); }

void Log4U::emit(LogLevel level, const std::string& line) {
  engine::Debug::Write(channelOf(level), line);
}

}  // namespace lumivale
