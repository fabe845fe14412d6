#pragma once
// The engine's log: three channels (ordinary, warning, error) and one replaceable sink.
// Everything the client logs, directly or through Log4U, ends here, so tests capture it here.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lumivale::engine {

enum class LogChannel { Log = 0, Warning = 1, Error = 2 };

struct LogLine {
  LogChannel channel;
  std::string text;
};

class Debug {
 public:
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  static void Write(LogChannel channel, std::string_view text);
  // Whether a line of this channel would be kept (a capture is installed, or the console takes
  // it); callers check it before building a costly line. Takes no lock.
  static bool Keeps(LogChannel channel);

  // Texts never written out (the login token): every occurrence in a line, whatever wrote it, is
  // replaced by "***" before a sink sees the line. Texts under four characters are not masked: they
  // would blot out ordinary words. The latest few are kept.
  static void MaskInEveryLine(std::string secret);
  static void ClearMasks();

  // On the console, identical warnings (and errors) that follow one another within a second are
  // written once and then counted (engine/log_repeats.h); the count lines are written as each
  // second ends, when this is called (every frame does) or the next line comes, and all of them
  // with `everything` (at quit). Captures see every line.
  static void FlushRepeats(bool everything = false);

  // The console sink drops lines below this channel (the executable's log level setting).
  static void SetConsoleThreshold(LogChannel lowest);
  static LogChannel ConsoleThreshold();
};

// Captures every line written while it lives, from any thread; the console stays quiet meanwhile
// unless `echo` is set. Tests read `lines()` or ask `contains`.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  bool contains(std::string_view fragment) const;
  bool contains(LogChannel channel, std::string_view fragment) const;
  size_t count(std::string_view fragment) const;
  void clear();

 private:
  friend class Debug;
  void add(LogChannel channel, std::string_view text);

  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  bool echo_;
  LogCapture* previous_;
};

}  // namespace lumivale::engine
