#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lumivale::platform {

// One argument of a call into the host application; the host's static methods take only these.
using HostArg = std::variant<std::int32_t, bool, float, std::string>;

// Calls out of the client into the host application (on Android, static methods of one of its
// classes). The client talks to this interface only, so the desktop build can turn the calls into
// log lines and tests can record them. Calls are made on the main thread.
class HostBridge {
 public:
  virtual ~HostBridge() = default;
  virtual void callStatic(std::string_view className, std::string_view method,
                          std::vector<HostArg> args) = 0;
};

// For builds and tests that have no host: every call is dropped.
class NullHost final : public HostBridge {
 public:
  void callStatic(std::string_view, std::string_view, std::vector<HostArg>) override {}
};

// Keeps every call in order so a test can check what the host would have been asked.
class RecordingHost final : public HostBridge {
 public:
  struct Call {
    std::string className;
    std::string method;
    std::vector<HostArg> args;
  };

  void callStatic(std::string_view className, std::string_view method,
                  std::vector<HostArg> args) override;

  const std::vector<Call>& calls() const noexcept { return calls_; }
  // The calls of one method, in the order they were made.
  std::vector<const Call*> callsTo(std::string_view method) const;
  std::size_t count(std::string_view method) const;
  // The latest call of the method, or nullptr.
  const Call* last(std::string_view method) const;
  void clear() noexcept { calls_.clear(); }

 private:
  std::vector<Call> calls_;
};

}  // namespace lumivale::platform
