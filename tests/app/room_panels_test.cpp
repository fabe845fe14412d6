// The packaged room as a user meets its menus and panels: taps on the avatars open their menus,
// the own menu opens the action panel, the bottom bar opens the crowd size panel and the composer;
// what they send reaches the other player in the room through the sandbox.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "room_fixture.h"
#include "scene/panels/action_panel.h"
#include "scene/menus/clear_person_grid.h"
#include "scene/avatars/character_generator.h"
#include "scene/panels/diy_dance.h"
#include "scene/menus/down_riding.h"
#include "scene/menus/interaction_menu.h"
#include "scene/menus/my_menu.h"
#include "support/ui_driver.h"
#include "support/wire_peer.h"

namespace lumivale {
namespace {

using InventorySystem::ActionItemGrid;
using InventorySystem::ActionItemType;

constexpr const char* kMenu = "Canvas/InteractionMenu(Clone)";

class RoomPanelsTest : public testing::RoomFixture {
 protected:
  // Another player standing ahead and to the side of where the own avatar comes in.
  int32_t otherInRoom(testing::WirePeer& other) {
    const int32_t id = other.login("other-player");
    other.send("bc", {{"scene_id", 1001}, {"pos_x", "2.5"}, {"pos_y", "0"}, {"pos_z", "4"}});
    EXPECT_TRUE(other.expect("bc").has_value());
    return id;
  }
  bool closed(auto& instance) {
    return runUntil([&] { return instance.get() == nullptr; }, 2);
  }
};

TEST_F(RoomPanelsTest, ATapOnAnAvatarOpensItsMenuAndTheOwnMenuOpensTheActionPanel) {
  testing::WirePeer other(sandbox.socketPort());
  const int32_t otherId = otherInRoom(other);
  ASSERT_GE(otherId, 2000000);
  enterRoom();
  ASSERT_TRUE(runUntilAnswered([&] { return avatarOf(otherId) && avatarOf(otherId)->activeInHierarchy(); }, 10));
  engine.advance(0.5);

  // The other player's avatar: its menu with its id and the follow button (not a friend yet).
  tapAvatar(*avatarOf(otherId));
  ASSERT_NE(InteractionMenuCtl::Instance.get(), nullptr) << "a tap on another player opens its menu";
  ASSERT_TRUE(runUntilAnswered([&] { return uitest::Read(std::string(kMenu) + "/IdText") == "ID:" + std::to_string(otherId); }, 5));
  EXPECT_TRUE(InteractionMenuCtl::Instance->addFriendObj->activeSelf());
  EXPECT_FALSE(InteractionMenuCtl::Instance->delFriendObj->activeSelf());
  // "Ride together": the invitation reaches the other player.
  ASSERT_TRUE(uitest::Tap(std::string(kMenu) + "/Btn_hug"));
  auto invitation = other.expect("hi");
  ASSERT_TRUE(invitation.has_value());
  EXPECT_EQ((*invitation)["send_id"], ownId());
  ASSERT_TRUE(closed(InteractionMenuCtl::Instance));

  // The own avatar: its menu, whose action button opens the action panel on the actions tab.
  tapAvatar(*ownAvatar());
  ASSERT_NE(MyMenuPanal::Instance.get(), nullptr) << "a tap on the own avatar opens the own menu";
  ASSERT_TRUE(uitest::Tap("Canvas/MyMenu(Clone)/Btn_action"));
  ASSERT_TRUE(closed(MyMenuPanal::Instance));
  ActionItemGrid* panel = ActionItemGrid::Instance.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->currentType, ActionItemType::Action);
  // The bag's two actions, filled once their pictures came.
  auto& cells = panel->cells[ActionItemType::Action];
  // Each cell fills when its own picture comes, in whichever order the pictures arrive.
  ASSERT_TRUE(runUntilAnswered([&] {
    return cells.size() == 2 && std::all_of(cells.begin(), cells.end(), [](const auto& c) { return c.get() && c->itemid != 0; });
  }, 5));
  EXPECT_EQ(cells[0]->sp_id, "yc6");
  // Both lie in the panel's list, on screen, side by side.
  const glm::vec2 view = uitest::ScreenCenter(*uitest::FindPath("Canvas/ActionPanel(Clone)/Scroll View"));
  for (const auto& cell : cells) {
    const glm::vec2 at = uitest::ScreenCenter(cell->gameObject());
    EXPECT_LT(std::abs(at.x - view.x), 430) << at.x;
    EXPECT_LT(std::abs(at.y - view.y), 260) << at.y;
  }
  EXPECT_LT(uitest::ScreenCenter(cells[0]->gameObject()).x, uitest::ScreenCenter(cells[1]->gameObject()).x);
  ASSERT_TRUE(uitest::Tap(&cells[0]->gameObject()));
  auto action = other.expect("hm");
  ASSERT_TRUE(action.has_value()) << "the room sees the action played";
  EXPECT_EQ((*action)["sender_id"], ownId());
  EXPECT_EQ((*action)["sp_id"], "yc6");
  ASSERT_TRUE(closed(ActionItemGrid::Instance));
}

TEST_F(RoomPanelsTest, TheBottomBarOpensTheCrowdSizePanelTheComposerAndTheMounts) {
  // The sandbox gives odd user ids boys, and the packaged one-person riders are boys: the own user
  // logs in second.
  testing::WirePeer first(sandbox.socketPort());
  ASSERT_EQ(first.login("first-player") % 2, 0);
  enterRoom();
  ASSERT_EQ(User::instance->sex, 1);
  // Crowd size: the three sizes of the web interface, the middle one chosen; confirming sends it.
  ASSERT_TRUE(uitest::Tap("Canvas/BtnClearPerson"));
  ASSERT_NE(ClearPersonGrid::Instance.get(), nullptr);
  const std::string crowd = "Canvas/ClearPersonPanel(Clone)/PersonNum";
  ASSERT_TRUE(runUntilAnswered([&] { return uitest::Read(crowd + "1/Text") == "20"; }, 5));
  EXPECT_EQ(uitest::Read(crowd + "0/Text"), "10");
  EXPECT_EQ(uitest::Read(crowd + "2/Text"), "50");
  ASSERT_TRUE(uitest::Tap("Canvas/ClearPersonPanel(Clone)/BtnOk"));
  ASSERT_TRUE(closed(ClearPersonGrid::Instance));
  ASSERT_TRUE(waitForDecoded("bs")) << "the server answers with the players to hide";

  // The composer: the sandbox's nine actions in two palette pages.
  ASSERT_TRUE(uitest::Tap("Canvas/BtnDiyAction"));
  ASSERT_NE(DiyActionPanelManager::Instance.get(), nullptr);
  ASSERT_TRUE(runUntilAnswered([&] { return DiyActionPanelManager::Instance->diyActionItemDataList.size() == 9; }, 5));
  EXPECT_EQ(uitest::Read("Canvas/DiyActionPanel(Clone)/PageText"), "1/2");
  // Its preview avatar in the model outfit.
  DiyActionOpener* composer = DiyActionOpener::Instance.get();
  ASSERT_TRUE(inRealTime([&] { return composer->character.get() != nullptr; }));
  EXPECT_TRUE(composer->generator->currentConfiguration.count("hair"));
  ASSERT_TRUE(uitest::Tap("Canvas/DiyActionPanel(Clone)/Quit"));
  ASSERT_TRUE(closed(DiyActionPanelManager::Instance));

  // Getting on: the action panel on its riding tab, the bag's alpaca; on it, the get-off button.
  DownRiding* riding = DownRiding::Instance.get();
  ASSERT_NE(riding, nullptr);
  ASSERT_TRUE(uitest::Tap(riding->upGo.get()));
  ActionItemGrid* panel = ActionItemGrid::Instance.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->currentType, ActionItemType::Riding);
  auto& cells = panel->cells[ActionItemType::Riding];
  ASSERT_TRUE(runUntilAnswered([&] { return !cells.empty() && cells[0].get() && cells[0]->itemid != 0; }, 5));
  EXPECT_EQ(cells[0]->sp_id, "yd2");
  ASSERT_TRUE(uitest::Tap(&cells[0]->gameObject()));
  ASSERT_TRUE(inRealTime([&] { return riding->downgo->activeSelf(); })) << "on the mount\n" << lastLog();
  EXPECT_FALSE(riding->upGo->activeSelf());
  ASSERT_TRUE(closed(ActionItemGrid::Instance));
  ASSERT_TRUE(uitest::Tap(riding->downgo.get()));
  ASSERT_TRUE(inRealTime([&] { return riding->upGo->activeSelf(); })) << "off again";
  EXPECT_FALSE(riding->downgo->activeSelf());
}

}  // namespace
}  // namespace lumivale
