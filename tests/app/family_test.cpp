// A family between two clients on one sandbox, as their users would make it: this process's
// client founds "测试家族" with the founding prop of its bag and invites the other client (the
// executable on pipes), which agrees on its invitation; the other is listed, promoted, and told.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "client_process.h"
#include "core/host/host_entry.h"
#include "inventory/bag/item_grid.h"
#include "inventory/items/tool_tip_setting.h"
#include "room_fixture.h"
#include "social/family/family_create.h"
#include "social/family/family_manager.h"
#include "social/family/family_popups.h"
#include "support/bag_fixture.h"
#include "support/ui_driver.h"
#include "web_catalog.h"

namespace lumivale {
namespace {

using namespace std::chrono_literals;
using InventorySystem::ItemGrid;
using InventorySystem::ItemType;
using InventorySystem::ToolTipSetting;
constexpr bool kStdout = true;
constexpr bool kStderr = false;

class FamilyTest : public testing::RoomFixture {
 protected:
  bool waitHereFor(testing::ClientProcess& client, bool onStdout, const std::string& fragment) {
    return inRealTime([&] { return client.count(onStdout, fragment) >= 1; }, 30);
  }
  // What the host's keyboard types into a field.
  static bool typeOnKeyboard(const std::string& panel, const std::string& field, const std::string& text) {
    return HostEntry::Call("BaseData", "OnCustomInputAction",
                           nlohmann::json{{"gameObject", panel}, {"inputField", field}, {"textInfo", text}}.dump());
  }
  static bool press(const std::string& path) { return uitest::Tap(path); }
};

TEST_F(FamilyTest, OneClientFoundsAFamilyTheOtherJoinsByInvitationAndIsToldOfItsPromotion) {
  enterRoom();
  auto other = secondClient({"--platform", "android"});
  ASSERT_TRUE(waitHereFor(*other, kStderr, R"("bc" into scene 1001)"));
  const int32_t otherId = userOf(*other);
  ASSERT_NE(otherId, 0);

  // The founding prop, used from the bag.
  ASSERT_NE(useBagProp("ga1"), 0);
  ASSERT_TRUE(runUntil([] { return FamilyCreateManager::Instance.get() != nullptr; }, 3));
  engine.advance(1);

  ASSERT_TRUE(press("Canvas/FamilyCreatePanel(Clone)/name_text"));
  ASSERT_TRUE(typeOnKeyboard("FamilyCreateManager", "name_text", "测试家族"));
  ASSERT_TRUE(press("Canvas/FamilyCreatePanel(Clone)/BtnCreate"));
  ASSERT_TRUE(runUntilAnswered([] { return FamilyManager::Instance.get() && FamilyManager::Instance->my_post == 10; }, 10))
      << "the new family opens with its leader\n" << lastLog();
  EXPECT_EQ(User::instance->gang_name, "测试家族");
  engine.advance(0.5);

  // The invitation by id.
  ASSERT_TRUE(press("Canvas/FamilyPanel(Clone)/manager_obj/BtnInvite"));
  ASSERT_NE(FamilyInviteManager::Instance.get(), nullptr);
  ASSERT_TRUE(typeOnKeyboard("FamilyInviteManager", "id_info", std::to_string(otherId)));
  ASSERT_TRUE(press("Canvas/FamilyInvitePanel(Clone)/BtnInvite"));
  ASSERT_TRUE(runUntil([] { return FamilyInviteManager::Instance.get() == nullptr; }, 2)) << "the popup closes";

  ASSERT_TRUE(waitHereFor(*other, kStderr, "Prefabs/FamilyReceiveInvitePanel   opened")) << "the invited client shows it";
  std::this_thread::sleep_for(600ms);
  // Its agree button, below the question, left of the centre.
  other->write(R"({"input":"tap","x":400,"y":820})");
  const std::string joined = sandbox::WebCatalog::nickname(otherId) + "同意加入\"测试家族\"家族！";
  ASSERT_TRUE(inRealTime([&] { return toastCount(joined) == 1; })) << "the inviter is told";

  // The page again: the new member is listed.
  FamilyManager* panel = FamilyManager::Instance.get();
  ASSERT_NE(panel, nullptr);
  panel->refreshMemberInfo();
  const auto listed = [&] {
    for (const auto& row : panel->FamilyUserItemList)
      if (row.get() && row->gameObject().activeSelf() && row->data.user_id == otherId) return row.get();
    return static_cast<FamilyUserItem*>(nullptr);
  };
  ASSERT_TRUE(inRealTime([&] { return listed() != nullptr; }, 10));
  EXPECT_EQ(listed()->data.post, 0);

  // Promoted to elder: the other client is told.
  ASSERT_TRUE(uitest::Tap(&listed()->gameObject()));
  ASSERT_TRUE(press("Canvas/FamilyPanel(Clone)/manager_obj/Btn_Promote"));
  ASSERT_TRUE(inRealTime([&] { return panel->Btn_Revoke->gameObject().activeSelf(); }, 10));
  EXPECT_TRUE(waitHereFor(*other, kStdout, R"({"host":"showError","args":["您被提升为家族长老！"]})"));
}

}  // namespace
}  // namespace lumivale
