// The seekers board in the packaged room against the sandbox: a published seeker is listed and
// the row's profile button opens that player's profile.

#include <gtest/gtest.h>

#include <chrono>

#include "core/host/host_entry.h"
#include "room_fixture.h"
#include "social/marriage/marry_board.h"
#include "social/marriage/marry_menu.h"
#include "social/profiles/person_info_controller.h"
#include "social/profiles/profile_info_grid.h"

namespace lumivale {
namespace {

using InventorySystem::MarryListGrid;
using InventorySystem::MarryPublishGrid;

class MarriageRoomTest : public testing::RoomFixture {};

TEST_F(MarriageRoomTest, APublishedSeekersProfileOpensFromTheBoard) {
  enterRoom();
  // What a tap on the matchmaker opens.
  ASSERT_NE(MarryPanelOpener::Instance.get(), nullptr) << "the room holds the marriage openers";
  MarryPanelOpener::Instance->openGrid();
  ASSERT_NE(MarriageGrid::Instance.get(), nullptr);
  ASSERT_TRUE(uitest::Tap(MarriageGrid::Instance->gameObject().FindChild("BtnBoard")));
  ASSERT_TRUE(runUntilAnswered([] { return MarryListGrid::Instance.get() != nullptr; }, 5));
  MarryListGrid& board = *MarryListGrid::Instance.get();

  ASSERT_TRUE(uitest::Tap(board.gameObject().FindChild("BtnPublish")));
  ASSERT_TRUE(runUntilAnswered([] { return MarryPublishGrid::Instance.get() != nullptr; }, 5));
  ASSERT_TRUE(HostEntry::Call("BaseData", "OnCustomInputAction",
                              R"({"gameObject":"MarryPublishGrid","inputField":"info","textInfo":"一起去钓鱼"})"));
  ASSERT_TRUE(uitest::Tap(MarryPublishGrid::Instance->gameObject().FindChild("BtnPublish")));
  ASSERT_TRUE(runUntilAnswered([] { return MarryPublishGrid::Instance.get() == nullptr; }, 5));

  // The own tab again: the sandbox lists whoever published and is online.
  // The sandbox sees who is online at its next tick (a quarter second): a login faster than that
  // is listed once the tab is asked again, as a user would tap it again.
  const int sex = User::instance->sex != 0 ? 1 : 0;
  engine::GameObject* tab = board.gameObject().FindChild(sex == 1 ? "TabBoy" : "TabGirl");
  ASSERT_NE(tab, nullptr);
  InventorySystem::MarryListItem* own = nullptr;
  auto askedAt = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  ASSERT_TRUE(runUntilAnswered([&] {
    for (auto& row : board.getCurrentResItemList(sex))
      if (row.get() && row->userId == ownId() && row->gameObject().activeInHierarchy()) own = row.get();
    if (!own && std::chrono::steady_clock::now() - askedAt > std::chrono::milliseconds(400)) {
      askedAt = std::chrono::steady_clock::now();
      EXPECT_TRUE(uitest::Tap(tab));
    }
    return own != nullptr;
  }, 10)) << lastLog();
  EXPECT_FALSE(own->marryButton->gameObject().activeSelf()) << "no proposal to oneself's sex";

  ASSERT_TRUE(uitest::Tap(own->gameObject().FindChild("BtnView")));
  ASSERT_TRUE(runUntilAnswered([] { return InventorySystem::ProfileInfoGrid::Instance.get() != nullptr; }, 10)) << lastLog();
  ASSERT_NE(PersonInfoController::Instance.get(), nullptr);
  EXPECT_EQ(PersonInfoController::Instance->userid, ownId());
}

}  // namespace
}  // namespace lumivale
