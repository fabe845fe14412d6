// A turntable between two clients on one sandbox, as their users would play it: this process's
// client fills the bag's turntable with a prize and offers it, through the two-person menu, to the
// other client (the executable on pipes), whose user starts it with a tap; both panels spin to the
// prize and tell the win.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "client_process.h"
#include "core/host/host_entry.h"
#include "farm/activities/turntable/turn_table_editor.h"
#include "farm/activities/turntable/turn_table_spin.h"
#include "inventory/bag/item_grid.h"
#include "inventory/items/tool_tip_setting.h"
#include "room_fixture.h"
#include "scene/panels/double_action_panel.h"
#include "support/bag_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using namespace std::chrono_literals;
using InventorySystem::TurnTableItemGrid;
using InventorySystem::TurnTablePrudItemGrid;

class TurntableRoomTest : public testing::RoomFixture {};

TEST_F(TurntableRoomTest, AFilledTurntableOfferedToAnotherPlayerIsStartedThereAndBothSeeTheWin) {
  enterRoom();
  auto other = secondClient({"--platform", "android"});
  ASSERT_TRUE(inRealTime([&] { return other->count(false, R"("bc" into scene 1001)") >= 1; }, 30));
  const int32_t otherId = userOf(*other);
  ASSERT_NE(otherId, 0);

  // The bag's turntable, used: the editor, its candidates, one of them made the prize, saved.
  const int32_t turntable = useBagProp("cz5");
  ASSERT_NE(turntable, 0);
  ASSERT_TRUE(runUntilAnswered([] {
    auto* c = TurnTablePrudItemGrid::Instance.get();
    return c && !c->bagCells.empty();
  }, 5)) << lastLog();
  EXPECT_EQ(uitest::Read("Canvas/TurnTableSettingPanel(Clone)/name_text"), "幸运转盘");
  auto* candidate = TurnTablePrudItemGrid::Instance->bagCells[0].get();
  const std::string prizeName = candidate->item->name;
  const int32_t prizeId = candidate->item_id;
  ASSERT_TRUE(uitest::Tap(&candidate->gameObject()));
  ASSERT_EQ(TurnTableItemGrid::Instance->itemsInfo(), std::to_string(prizeId));
  ASSERT_TRUE(uitest::Tap("Canvas/TurnTableSettingPanel(Clone)/BtnSave"));
  EXPECT_EQ(toastCount(TurnTableItemGrid::kSaved), 1u) << lastLog();
  ASSERT_TRUE(runUntil([] { return TurnTableItemGrid::Instance.get() == nullptr; }, 3));

  // Offered through the two-person menu's props tab.
  ASSERT_TRUE(HostEntry::Call("BaseData", "doubleAction", std::to_string(otherId)));
  ASSERT_TRUE(runUntilAnswered([] { return InventorySystem::DoubleActionItemGrid::Instance.get() != nullptr; }, 5));
  engine.advance(0.5);
  ASSERT_TRUE(uitest::Tap("Canvas/DoubleActionPanel(Clone)/Tabs/TabChange"));
  InventorySystem::DoubleActionItem* offer = nullptr;
  ASSERT_TRUE(runUntilAnswered([&] {
    for (auto& c : InventorySystem::DoubleActionItemGrid::Instance->changeItemList)
      if (c.get() && c->itemid == turntable) offer = c.get();
    return offer != nullptr;
  }, 5)) << lastLog();
  ASSERT_TRUE(uitest::Tap(&offer->gameObject()));
  ASSERT_TRUE(runUntilAnswered([] { return TurnTableCircleListGrid::Instance.get() != nullptr; }, 5)) << lastLog();
  TurnTableCircleListGrid* panel = TurnTableCircleListGrid::Instance.get();
  EXPECT_FALSE(panel->btn_start->activeSelf()) << "the sender does not start it";
  EXPECT_EQ(panel->CircleListInstance->ItemTransformList().size(), 1u);

  // The other user starts it: its start button, left of the panel's middle.
  ASSERT_TRUE(inRealTime([&] { return other->count(false, "Prefabs/TurnTablePanel   opened") >= 1; }, 30));
  std::this_thread::sleep_for(600ms);
  other->write(R"({"input":"tap","x":390,"y":560})");
  ASSERT_TRUE(inRealTime([&] { return panel->isSpinning || panel->isAnimating; }, 20)) << lastLog();
  ASSERT_TRUE(inRealTime([] { return TurnTableCircleListGrid::Instance.get() == nullptr; }, 30));
  ASSERT_FALSE(host.callsTo("receiveSysMsg").empty());
  const std::string told = std::get<std::string>(host.callsTo("receiveSysMsg").back()->args.at(0));
  EXPECT_TRUE(told.starts_with("[uv=" + std::to_string(otherId) + "]")) << told;
  EXPECT_TRUE(told.ends_with("在抽奖大转盘中，得到了奖品[cl=0xf54578][" + prizeName + "][/cl]！")) << told;
  EXPECT_EQ(toastCount("恭喜您在抽奖大转盘中获得 " + prizeName), 0u) << "the sender did not win";
  EXPECT_TRUE(inRealTime([&] { return other->count(true, R"({"host":"receiveSysMsg","args":[")" + told) >= 1; }, 10))
      << "the winner's client tells its host too";
}

}  // namespace
}  // namespace lumivale
