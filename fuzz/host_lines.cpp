// Host calls from a hostile host: the executable's line splitter and every entry point the booted
// client registers. The first input byte chooses how many bytes arrive at once (1 to 256); each line
// goes to the entry as the executable hands it over, and one frame runs after each input. Checked: no
// handed-over line is longer than the cap or holds a line break. Seeds and names: host_lines.dict.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/host/host_entry.h"
#include "app/boot/client_boot.h"
#include "core/state/base_data.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"

namespace {

using namespace lumivale;

struct Client {
  engine::LogCapture quiet;
  engine::Engine engine;

  Client() {
    char folder[] = "/tmp/lumivale_fuzz_host_XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    ClientSettings settings;
    // Nothing listens on port 1: the client's connections fail at once and it runs on.
    settings.socketPort = 1;
    settings.webPort = 1;
    settings.resHost = "127.0.0.1:1";
    settings.dataFolder = folder;
    settings.logLevel = "nolog";
    (void)settings.applyLogLevel();
    engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
    ClientBoot::boot(engine, settings);
    HostEntry::Call(BaseData::kObjectName, "ReceiveUuidFromAndroid", "fuzz-token");
    engine.step(1.0 / 60);
  }
};

Client& client() {
  static Client* c = new Client();  // never destroyed: the fuzzer exits from anywhere
  return *c;
}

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
