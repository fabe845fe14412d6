#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_bridge.h"

namespace lumivale::platform {

// The host application on the other end of a pipe: every call is written as one JSON object on a
// line of its own, {"host":"showError","args":["…"]}, the arguments in order with their types (an
// int as a whole number, a bool as true or false, a float always with a point or an exponent, a
// text as a string), and flushed at once so the host sees it while the client runs on. A text that
// is not UTF-8 has its bad bytes replaced; a float that is not finite goes as null.
class JsonLinesHost final : public HostBridge {
 public:
  explicit JsonLinesHost(std::ostream& out) : out_(out) {}

  void callStatic(std::string_view className, std::string_view method, std::vector<HostArg> args) override;

  // The line of one call, without its line break.
  static std::string line(std::string_view method, const std::vector<HostArg>& args);

 private:
  std::ostream& out_;
};

}  // namespace lumivale::platform
