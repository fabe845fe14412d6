#pragma once
// The booted client the client fuzzers drive: nothing listens on port 1, so its connections fail
// at once and it runs on; it holds a login token and logs nothing.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/boot/client_boot.h"
#include "core/host/host_entry.h"
#include "core/state/base_data.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"

namespace lumivale::fuzzing {

struct BootedClient {
  engine::LogCapture quiet;
  engine::Engine engine;

  // `name` names its data folder; `frames` run after the login.
  BootedClient(const std::string& name, engine::RuntimePlatform platform, int frames) {
    std::string folder = "/tmp/lumivale_fuzz_" + name + "_XXXXXX";
    if (!::mkdtemp(folder.data())) std::abort();
    ClientSettings settings;
    settings.socketPort = 1;
    settings.webPort = 1;
    settings.resHost = "127.0.0.1:1";
    settings.dataFolder = folder;
    settings.logLevel = "nolog";
    (void)settings.applyLogLevel();
    engine::Application::setPlatform(platform);
    ClientBoot::boot(engine, settings);
    HostEntry::Call(BaseData::kObjectName, "ReceiveUuidFromAndroid", "fuzz-token");
    for (int i = 0; i < frames; ++i) engine.step(1.0 / 60);
  }
};

// The one client of a fuzzer, made on first use and never destroyed: the fuzzer exits from anywhere.
template <class C>
C& theClient() {
  static C* c = new C();
  return *c;
}

}  // namespace lumivale::fuzzing
