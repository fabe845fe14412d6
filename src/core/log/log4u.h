#pragma once
// core/log: the client's logger and date helpers. It includes only engine and the standard
// library, so every other folder may use it.
//
// The client's own logger: a global level and one function per level. A line is the local time and
// the level in brackets, then " {arg} " for each argument, handed to the engine log.

#include <charconv>
#include <concepts>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace lumivale {

class Log4U {
 public:
  enum class LogLevel { DEBUG = 0, INFO = 1, WARNING = 2, ERROR = 3, NOLOG = 4 };

  static LogLevel Level() { return _currentLevel; }
  static void setLevel(LogLevel level) { _currentLevel = level; }

  template <class... Args>
  static void LogDebug(const Args&... args) {
    write(LogLevel::DEBUG, args...);
  }
  template <class... Args>
  static void LogInfo(const Args&... args) {
    write(LogLevel::INFO, args...);
  }
  template <class... Args>
  static void LogWarning(const Args&... args) {
    write(LogLevel::WARNING, args...);
  }
  template <class... Args>
  static void LogError(const Args&... args) {
    write(LogLevel::ERROR, args...);
  }

  template <class... Args>
  static std::string GetLogStr(LogLevel level, const Args&... args) {
    std::string line = header(level);
    ((line += " ", line += toText(args), line += " "), ...);
    return line;
  }

  // The text of one argument; an absent value gives the empty text.
  template <class T>
  static std::string toText(const T& value) {
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
      return {};
    } else if constexpr (std::is_same_v<T, bool>) {
      return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(value));
    } else if constexpr (std::is_pointer_v<T> && std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
      return value ? std::string(value) : std::string();
    } else if constexpr (std::is_floating_point_v<T>) {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, value);
      return std::string(buf, r.ptr);
    } else if constexpr (std::is_arithmetic_v<T>) {
      return std::to_string(value);
    } else if constexpr (std::is_base_of_v<std::exception, T>) {
      return value.what();
    } else if constexpr (requires { value.has_value(); *value; }) {
      return value.has_value() ? toText(*value) : std::string();
    } else {
      std::ostringstream os;
      os << value;
      return os.str();
    }
  }

 private:
  static std::string header(LogLevel level);
  // Whether the engine log keeps a line of this level; no time is read and no text built first.
  static bool kept(LogLevel level);
  static void emit(LogLevel level, const std::string& line);
  template <class... Args>
  static void write(LogLevel level, const Args&... args) {
    if (_currentLevel > level || !kept(level)) return;
    emit(level, GetLogStr(level, args...));
  }

  static inline LogLevel _currentLevel = LogLevel::DEBUG;
};

}  // namespace lumivale
