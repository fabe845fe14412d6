#pragma once
// A logged-in client in a room with the marriage openers as the rooms place them; the signed-in
// user is user 12, a man, not married.

#include <string>

#include <gtest/gtest.h>

#include "core/host/host_entry.h"
#include "core/state/user.h"
#include "engine/component_registry.h"
#include "social/family/family_fixture.h"
#include "support/ui_driver.h"

namespace lumivale::testing {

class MarryFixture : public FamilyFixture {
 protected:
  void SetUp() override {
    FamilyFixture::SetUp();
    auto* openers = engine::GameObject::Create("MarriageOpeners");
    for (const char* type : {"MarryPanelOpener", "HowMarrayOpener", "BeMarrayTipOpener", "MarrayIsWeddingOpener"})
      ASSERT_NE(engine::ComponentRegistry::Create(type, *openers, nlohmann::json::object()), nullptr) << type;
    User::instance->sex = 1;
    User::instance->consort_id = 0;
    engine.step(kFrame);
  }
  static std::string in(const std::string& panel, const std::string& child) {
    return "Canvas/" + panel + "(Clone)/" + child;
  }
  static bool tap(const std::string& panel, const std::string& child) { return uitest::Click(in(panel, child)); }
  // The JSON text of the last frame sent under `cmd`, once `n` were sent.
  std::string sent(const char* cmd, size_t n) {
    EXPECT_TRUE(waitForFrames(cmd, n, 5)) << cmd;
    auto frames = server.framesOf(cmd);
    return frames.size() >= n ? frames[n - 1].body : std::string();
  }
  static void keyboard(const std::string& panel, const std::string& field, const std::string& text) {
    HostEntry::Call("BaseData", "OnCustomInputAction",
                    Json{{"gameObject", panel}, {"inputField", field}, {"textInfo", text}}.dump());
  }
};

}  // namespace lumivale::testing
