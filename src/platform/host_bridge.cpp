/*
 * Records host calls in memory and finds them again by method name. callStatic appends owned
 * copies to calls_, and the lookups scan that vector; the class name is stored but not compared.
 */
#include "platform/host_bridge.h"

#include <algorithm>

namespace lumivale::platform {

void RecordingHost::callStatic(std::string_view className, std::string_view method,
                               std::vector<HostArg> args) {
  calls_.push_back(Call{std::string(className), std::string(method), std::move(args)});
}

// The pointers lead into calls_, so use them before the next callStatic or clear(), which can
// leave them dangling.
std::vector<const RecordingHost::Call*> RecordingHost::callsTo(std::string_view method) const {
  std::vector<const Call*> found;
  for (const Call& c : calls_) {
    if (c.method == method) found.push_back(&c);
  }
  return found;
}

std::size_t RecordingHost::count(std::string_view method) const {
  return static_cast<std::size_t>(
      std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.method == method; }));
}

const RecordingHost::Call* RecordingHost::last(std::string_view method) const {
  auto it = std::find_if(calls_.rbegin(), calls_.rend(), [&](const Call& c) { return c.method == method; });
  return it == calls_.rend() ? nullptr : &*it;
}

}  // namespace lumivale::platform
