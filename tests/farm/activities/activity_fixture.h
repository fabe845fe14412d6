#pragma once
// The web client fixture with the activities' openers placed as the rooms' scene files place them.

#include <cstdint>

#include "platform/byte_reader.h"
#include "support/web_client_fixture.h"

namespace lumivale::testing {

class ActivityFixture : public WebClientFixture {
 protected:
  void SetUp() override;
  static platform::Bytes png(int width, int height, uint8_t red = 200);
};

}  // namespace lumivale::testing
