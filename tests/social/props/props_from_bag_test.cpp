// The vote and random-pick props used as their holder uses them: a tap on the prop in the bag's
// props tab, the tooltip's buttons, the panel the server's answer opens, the choice sent.

#include <gtest/gtest.h>

#include "core/host/host_entry.h"
#include "engine/component_registry.h"
#include "inventory/bag/bag_panel_controls.h"
#include "inventory/bag/item_grid.h"
#include "inventory/items/tool_tip_setting.h"
#include "social/props/pick_panels.h"
#include "social/props/vote_panels.h"
#include "support/bag_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using InventorySystem::InventoryBagController;
using InventorySystem::ItemGrid;
using InventorySystem::ItemType;
using InventorySystem::ToolTipSetting;

// The two props of these tests share category 40101 and differ only in id, sp_id and name.
Json prop(int32_t id, const std::string& sp, const std::string& name) {
  return Json{{"id", id}, {"sp_id", sp}, {"category_id", 40101}, {"dress_sex", 0}, {"amount", 1}, {"name", name}};
}

// Two scripted servers meet here: the web interface fills the bag, and the socket server receives
// the choices and pushes the answers that fill or open the panels. The bag is already entered when
// a test body starts.
class PropsFromBagTest : public testing::BagFixture {
 protected:
  PropsFromBagTest() {
    // Filled in the constructor, since SetUp enters the bag and the web interface answers with
    // whatever bagReply holds at that moment.
    bagReply = Json{{"true_cloth_num", 0}, {"cloth_grid_num", 35}, {"true_prop_num", 2}, {"prop_grid_num", 35},
                    {"item_list", Json::array()},
                    {"prop_item_list", Json::array({prop(31, "cz1", "随机选人卡"), prop(32, "cz2", "投票卡")})}};
  }
  void SetUp() override {
    BagFixture::SetUp();
    // As the rooms place them.
    auto* openers = engine::GameObject::Create("PropOpeners");
    for (const char* type : {"VoteEditGridOpener", "VoteLaunchGridOpener", "VoteManGridOpener", "VoteViewGridOpener",
                             "SelectPersonGridOpener", "SelectResultGridOpener"})
      ASSERT_NE(engine::ComponentRegistry::Create(type, *openers, nlohmann::json::object()), nullptr) << type;
    web.answer("/invoke/shop/repair_price", R"({"gold":0,"money":0})");
    // An ASSERT inside enterBag only returns from enterBag. The wrapper makes SetUp stop as well,
    // so no test runs on a bag that never loaded.
    ASSERT_NO_FATAL_FAILURE(enterBag());
  }
  // The prop's cell in the props tab, tapped.
  void tapProp(int32_t id) {
    // The item list comes over a real connection, so the wait has to give real time as well as
    // simulated frames.
    ASSERT_TRUE(runUntilAnswered([&] { return inBag(ItemType::Tool, id); }, 3));
    ASSERT_TRUE(testing::TapBagCell(ItemType::Tool, id));
    ASSERT_TRUE(ToolTipSetting::Instance);
  }
  // A button that is missing or hidden, itself or through a parent, gives false instead of a click
  // the user could not have made.
  static bool tapTooltip(const char* button) {
    engine::GameObject* b = uitest::FindPath(*ToolTipSetting::Instance->toolTip.get(), button);
    return b && b->activeInHierarchy() && uitest::Click(b);
  }
  // Gives the body of the n-th frame with this code, counting from 1. If it never arrives, the
  // empty string makes the caller's comparison fail instead of reading past the end.
  std::string sent(const char* code, size_t n) {
    EXPECT_TRUE(waitForFrames(code, n)) << code;
    auto frames = server.framesOf(code);
    return frames.size() >= n ? frames[n - 1].body : std::string();
  }
  void push(const char* code, const Json& body) {
    // Counted before the push, because earlier frames with the same code have left their log
    // lines: after one decoded "bk", the next push must wait for the second. Two more frames then
    // let the panels react.
    const size_t before = model() ? decoded(code) : 0;
    server.pushFrame(code, body.dump());
    ASSERT_TRUE(waitForDecoded(code, before + 1));
    engine.stepFrames(2);
  }
  size_t decoded(const char* code) const { return logCount(std::string("msgID==") + code); }
  static Json players() {
    Json users = Json::array();
    for (int i = 0; i < 3; ++i) users.push_back(Json{{"nickname", "P" + std::to_string(i)}, {"level", 2}, {"user_id", 7 + i}, {"sex", i % 2}});
    return users;
  }
};

TEST_F(PropsFromBagTest, TheRandomPickIsUsedFromTheBagAndSendsTheCandidatesLeft) {
  tapProp(31);
  ASSERT_TRUE(tapTooltip("BtnUse")) << "the pick is used like any prop";
  // Type 1 asks for the random pick's candidates; the vote prop sends the same code with type 2.
  EXPECT_EQ(sent("bk", 1), R"({"item_id":31,"type":1})");
  ASSERT_NE(SelectPersonGrid::Instance.get(), nullptr) << "its panel opens at once";
  EXPECT_TRUE(runUntil([] { return InventoryBagController::Instance.get() == nullptr; }, 2)) << "the bag closes";

  push("bk", Json{{"users", players()}, {"item_id", 31}, {"type", 1}});
  CandidateRows* rows = SelectPersonGrid::Instance->rows.get();
  ASSERT_EQ(rows->personItemList.size(), 3u);
  // The middle row is id 8, so 7 and 9 remain. A gap in the ids shows that the rows left are sent,
  // not a count or a range.
  ASSERT_TRUE(uitest::Click(rows->personItemList[1]->gameObject().FindChild("BtnDel")));
  engine.stepFrames(1);
  ASSERT_TRUE(uitest::Click("Canvas/SelectPersonGrid(Clone)/BtnSelect"));
  EXPECT_EQ(sent("qe", 1), R"({"item_id":31,"user_ids":"7,9"})");
}

TEST_F(PropsFromBagTest, TheVoteIsEditedAndLaunchedFromTheBagsTooltip) {
  tapProp(32);
  EXPECT_FALSE(ToolTipSetting::Instance->btn_use->activeSelf()) << "the vote prop has its own three buttons";
  ASSERT_TRUE(tapTooltip("VotePanel/BtnEditVote"));
  EXPECT_EQ(sent("ql", 1), R"({"item_id":32})");
  push("ql", Json{{"item_id", 32}});
  ASSERT_NE(VoteEditGrid::Instance.get(), nullptr) << "the server's answer opens the editor";
  // Text reaches the inputs as the host's keyboard reports it, by panel and field name. Two
  // options are the fewest the editor accepts.
  for (const auto& [field, text] : {std::pair{"subject_input", "去哪玩"}, {"chose1", "海边"}, {"chose2", "山上"}})
    ASSERT_TRUE(HostEntry::Call("BaseData", "OnCustomInputAction",
                                Json{{"gameObject", "VoteEditGrid"}, {"inputField", field}, {"textInfo", text}}.dump()));
  ASSERT_TRUE(uitest::Click("Canvas/VoteEditGrid(Clone)/BtnOk"));
  // The options travel as a JSON array inside a string, hence the escaped quotes. Fields left
  // untouched go out as single choice and zero cost.
  EXPECT_EQ(sent("qf", 1), R"({"item_id":32,"select_count":1,"topic":"去哪玩","options":"[\"海边\",\"山上\"]","gold":0,"money":0})");
  push("qf", Json::object());
  engine.advance(0.5);

  // The bag's props tab must still be there after the edit. Wrapped, because a failed tapProp may
  // leave no tooltip, and the next line reads it.
  ASSERT_NO_FATAL_FAILURE(tapProp(32));
  ASSERT_TRUE(tapTooltip("VotePanel/BtnVote"));
  EXPECT_EQ(sent("bk", 1), R"({"item_id":32,"type":2})");
  push("bk", Json{{"users", players()}, {"item_id", 32}, {"type", 2}});
  ASSERT_NE(VoteLaunchGrid::Instance.get(), nullptr);
  // Removing the first row takes id 7 out and leaves 8 and 9 for the launch.
  ASSERT_TRUE(uitest::Click(VoteLaunchGrid::Instance->rows->personItemList[0]->gameObject().FindChild("BtnDel")));
  engine.stepFrames(1);
  ASSERT_TRUE(uitest::Click("Canvas/VoteLaunchGrid(Clone)/BtnVote"));
  EXPECT_EQ(sent("qg", 1), R"({"item_id":32,"user_ids":"8,9"})");
}

}  // namespace
}  // namespace lumivale
