// Host calls from a hostile host: the executable's line splitter and every entry point the booted
// client registers. The first input byte chooses how many bytes arrive at once (1 to 256); each line
// goes to the entry as the executable hands it over, and one frame runs after each input. Checked: no
// handed-over line is longer than the cap or holds a line break. Seeds and names: host_lines.dict.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "booted_client.h"
#include "core/host/host_entry.h"

namespace {

using namespace lumivale;

struct Client : fuzzing::BootedClient {
  Client() : BootedClient("host", engine::RuntimePlatform::Desktop, 1) {}
};

Client& client() { return fuzzing::theClient<Client>(); }

void check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  client();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Client& c = client();
  const size_t piece = size_t{data[0]} + 1;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  HostLineSplitter splitter;
  std::vector<std::string> lines;
  for (size_t at = 0; at < input.size(); at += piece) splitter.feed(input.substr(at, piece), lines);
  splitter.finish(lines);
  for (const std::string& line : lines) {
    check(line.size() <= HostLineSplitter::kMaxLineBytes);
    check(line.find('\n') == std::string::npos);
    HostEntry::CallJsonLine(line);
  }
  c.engine.step(1.0 / 60);
  c.quiet.clear();
  return 0;
}
