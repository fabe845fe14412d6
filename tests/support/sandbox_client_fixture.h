#pragma once
// The client booted as the executable does, against an embedded sandbox server on ephemeral ports.

#include <optional>

#include "sandbox_server.h"
#include "support/client_fixture.h"

namespace lumivale::testing {

class SandboxClientFixture : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_EQ(sandbox.start(), std::nullopt);
  }
  ClientSettings settings() const override {
    ClientSettings s = ClientFixture::settings();
    s.socketPort = sandbox.socketPort();
    return s;
  }
  sandbox::SandboxServer sandbox{{"127.0.0.1", 0, {}}};
};

}  // namespace lumivale::testing
