// The bag and the fitting room in the packaged room, as a user meets them against the sandbox: a
// tap outside hides an item tooltip, the get-off button goes under the bag while riding and comes
// back with the room, and the host's clothes screen dresses the fitting room's figure.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/host/host_entry.h"
#include "engine/input.h"
#include "inventory/bag/item.h"
#include "inventory/bag/item_grid.h"
#include "inventory/bag/item_grid2.h"
#include "inventory/items/tool_tip_setting.h"
#include "room_fixture.h"
#include "scene/menus/down_riding.h"
#include "scene/panels/try_cloth.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using InventorySystem::ItemGrid;
using InventorySystem::ItemGrid2;
using InventorySystem::ItemType;
using InventorySystem::ToolTipSetting;

class RoomBagTest : public testing::RoomFixture {
 protected:
  // The host's guide to the bag: the dressing view with both lists in.
  void openBag() {
    ASSERT_TRUE(HostEntry::Call("BaseData", "guide", "1004"));
    ASSERT_TRUE(runUntilAnswered([] {
      return ItemGrid::Instance && ItemGrid2::Instance && !ItemGrid::Instance->allItemData[ItemType::Bag].empty() &&
             !ItemGrid2::Instance->allItemData.empty();
    }, 10));
    engine.advance(0.3);
  }
  static InventorySystem::Item* firstBagCell() {
    for (const auto& c : ItemGrid::Instance->itemList)
      if (c.get() && c->id != 0) return c.get();
    return nullptr;
  }
  static bool tooltipShown() {
    ToolTipSetting* tip = ToolTipSetting::Instance.get();
    return tip && tip->toolTip.get() && tip->toolTip->activeInHierarchy();
  }
  static size_t wornCount() { return ItemGrid2::Instance ? ItemGrid2::Instance->allItemData.size() : 0; }
};

TEST_F(RoomBagTest, ATapOutsideHidesTheItemTooltipAndATapWhereItsButtonWasUsesNothing) {
  enterRoom();
  openBag();
  InventorySystem::Item* cell = firstBagCell();
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(uitest::Tap(&cell->gameObject()));
  ASSERT_TRUE(tooltipShown());
  const glm::vec2 use = uitest::ScreenCenter(*ToolTipSetting::Instance->btn_use.get());
  const size_t worn = wornCount();

  // Empty space of the bag panel, beside the worn clothes and above them: the tooltip goes.
  const glm::vec2 panel = uitest::ScreenCenter(*uitest::FindPath("Canvas/Panel_Bag(Clone)"));
  engine::Input::Tap(panel + glm::vec2(-400, 450), 0.1);
  engine.advance(0.3);
  EXPECT_FALSE(tooltipShown()) << "a tap outside the cells and tooltips hides the tooltip";
  // Where its "使用" was, the tap reaches what lies under it; the item is not put on.
  engine::Input::Tap(use, 0.1);
  engine.advance(1);
  EXPECT_EQ(wornCount(), worn);

  // The same button on a shown tooltip puts the item on.
  ASSERT_TRUE(uitest::Tap(&firstBagCell()->gameObject()));
  ASSERT_TRUE(tooltipShown());
  engine::Input::Tap(uitest::ScreenCenter(*ToolTipSetting::Instance->btn_use.get()), 0.1);
  ASSERT_TRUE(runUntilAnswered([&] { return wornCount() == worn + 1; }, 5)) << lastLog();
}

TEST_F(RoomBagTest, WhileRidingTheGetOffButtonGoesUnderTheBagAndComesBackWithTheRoom) {
  enterRoom();
  ASSERT_NO_FATAL_FAILURE(getOnTheMount());
  DownRiding* riding = DownRiding::Instance.get();
  ASSERT_TRUE(inRealTime([&] { return riding->downgo->activeSelf(); })) << lastLog();

  openBag();
  EXPECT_FALSE(riding->downgo->activeSelf()) << "the get-off button stays off the bag";
  ASSERT_TRUE(uitest::Tap("Canvas/Panel_Bag(Clone)/BtnClose"));
  ASSERT_TRUE(runUntil([] { return ItemGrid::Instance.get() == nullptr; }, 2));
  EXPECT_TRUE(riding->downgo->activeSelf()) << "back with the room, still riding";
}

TEST_F(RoomBagTest, TheHostsClothesScreenDressesTheFittingRoomsFigure) {
  enterRoom();
  engine::GameObject* room = engine::GameObject::Find("tryCloth");
  ASSERT_NE(room, nullptr) << "the packaged room holds the fitting room";
  tryCloth* fitting = room->GetComponent<tryCloth>();
  ASSERT_NE(fitting, nullptr);
  ASSERT_TRUE(inRealTime([&] { return fitting->character.get() != nullptr; }, 10)) << "the first figure";
  EXPECT_EQ(fitting->character->transform().parent(), &room->transform());
  EXPECT_EQ(engine::GameObject::FindWithTag("Player"), ownAvatar()) << "the figure is not the user's avatar";

  ASSERT_TRUE(HostEntry::Call(
      "tryCloth", "tryElement",
      R"({"item_id":901,"fma_id":0,"fm_id":0,"sp_id":"hat","is_diy":0,"make_date":"2016-11-08 10:00:00"})"));
  EXPECT_FALSE(log.contains("no object named")) << lastLog();
  ASSERT_TRUE(inRealTime([&] { return fitting->usingLatestConfig; }, 10));
  EXPECT_TRUE(fitting->generator->currentConfiguration.count("hat"));
  ASSERT_TRUE(HostEntry::Call("tryCloth", "cancleElement", R"({"item_id":901,"sp_id":"hat"})"));
  ASSERT_TRUE(inRealTime([&] { return fitting->usingLatestConfig; }, 10));
  EXPECT_FALSE(fitting->generator->currentConfiguration.count("hat"));
}

}  // namespace
}  // namespace lumivale
