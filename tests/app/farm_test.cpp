// The farm as a new user meets it in the running client against the sandbox, with the host line
// and the screen points the README gives: the host opens the farm view, the user sows from the seed
// picker, visits a neighbour's farm from the friends panel, picks a ripe crop there and sells the
// fruit in the storehouse.

#include <gtest/gtest.h>

#include "room_fixture.h"
#include "commands/confirm_events.h"
#include "farm/land/farm_friend_grid.h"
#include "farm/land/farm_manager.h"
#include "farm/land/farm_opr_panel.h"
#include "farm/land/farm_store_grid.h"
#include "farm/land/my_seed_grid.h"

namespace lumivale::testing {
namespace {

using namespace InventorySystem;

// The README's screen points.
constexpr glm::vec2 kTile1{210, 1220};
constexpr glm::vec2 kFirstSeed{397, 986};
constexpr glm::vec2 kFriends{90, 80};
constexpr glm::vec2 kStore{450, 80};
constexpr glm::vec2 kFirstFriend{407, 976};
constexpr glm::vec2 kPick{320, 790};
constexpr glm::vec2 kHome{970, 1865};
constexpr glm::vec2 kSellAll{660, 490};
constexpr glm::vec2 kAgree{420, 860};
constexpr glm::vec2 kBack{990, 80};

class FarmSandboxTest : public RoomFixture {
 protected:
  FarmManager& farm() const { return *FarmManager::Instance.get(); }
  // A tap, and time for a panel it closes to go (its closing animation).
  void tap(glm::vec2 at) {
    engine::Input::Tap(at, 0.1);
    engine.advance(0.6);
  }
};

TEST_F(FarmSandboxTest, ANewFarmerSowsVisitsANeighbourPicksARipeCropAndSellsIt) {
  enterRoom();
  ASSERT_NE(FarmManager::Instance.get(), nullptr);
  // The booted client's confirmations reach the farm.
  EXPECT_TRUE(ConfirmEventSlots::slots().buyLand);
  EXPECT_TRUE(ConfirmEventSlots::slots().toPolough);
  ASSERT_TRUE(HostEntry::Call("FarmManager", "enterFarmScence", ""));
  ASSERT_TRUE(inRealTime([&] { return farm().landById(7)->landinfo.status == LandInfo::kReclaimable; }, 10)) << lastLog();
  EXPECT_EQ(farm().getCurrFarmUserId(), ownId());
  EXPECT_EQ(farm().landById(1)->landinfo.status, LandInfo::kEmpty);
  EXPECT_EQ(farm().landById(10)->landinfo.status, LandInfo::kLocked);
  EXPECT_EQ(engine::Camera::main(), farm().farmCamera.get());

  // Sow the first tile with the first seed of the picker.
  tap(kTile1);
  ASSERT_TRUE(inRealTime([] { return MySeedGrid::Instance.get() && !MySeedGrid::Instance.get()->_itemList.empty(); }, 5));
  tap(kFirstSeed);
  ASSERT_TRUE(inRealTime([&] { return farm().landById(1)->landinfo.status == LandInfo::kGrowing; }, 5)) << lastLog();
  EXPECT_EQ(farm().landById(1)->plantRender.get()->sprite->name, "Farm/Plant/zhongzi");
  ASSERT_TRUE(inRealTime([] { return MySeedGrid::Instance.get() == nullptr; }, 2));

  // The first neighbour's farm from the friends panel; pick its first tile's ripe crop.
  tap(kFriends);
  ASSERT_TRUE(inRealTime([] { return FarmFriendGrid::Instance.get() && FarmFriendGrid::Instance.get()->rows.size() >= 3; }, 5));
  EXPECT_EQ(FarmFriendGrid::Instance.get()->rows[0].get()->data.owner_nickname, "邻居阿花");
  tap(kFirstFriend);
  ASSERT_TRUE(inRealTime([&] { return farm().getCurrFarmUserId() != ownId() && farm().homeBtnObj.get()->activeSelf() &&
                                      farm().landById(1)->landinfo.status == LandInfo::kRipe; }, 5)) << lastLog();
  const int32_t before = farm().landById(1)->landinfo.remain_fruit;
  tap(kTile1);
  ASSERT_NE(FarmOprPanel::Instance.get(), nullptr);
  tap(kPick);
  ASSERT_TRUE(inRealTime([&] { return farm().landById(1)->landinfo.remain_fruit == before - 1; }, 5)) << lastLog();

  // Home, and sell what was picked.
  tap(kHome);
  ASSERT_TRUE(inRealTime([&] { return farm().getCurrFarmUserId() == ownId() &&
                                      farm().landById(1)->landinfo.status == LandInfo::kGrowing; }, 5));
  tap(kStore);
  ASSERT_TRUE(inRealTime([] { return FarmStoreGrid::Instance.get() && FarmStoreGrid::Instance.get()->currentList.size() == 1; }, 5));
  tap(kSellAll);
  ASSERT_NE(FarmSellAllGrid::Instance.get(), nullptr);
  tap(kAgree);
  ASSERT_TRUE(inRealTime([&] { return FarmStoreGrid::Instance.get()->currentList.empty(); }, 5));
  bool sold = false;
  for (const auto* call : host.callsTo("showError"))
    sold = sold || std::get<std::string>(call->args[0]).starts_with("售出成功，共获得0金");
  EXPECT_TRUE(sold);
  FarmStoreGrid::Instance.get()->close();
  engine.advance(0.5);
  tap(kBack);
  EXPECT_EQ(engine::Camera::main(), farm().mainCamera.get());
}

}  // namespace
}  // namespace lumivale::testing
