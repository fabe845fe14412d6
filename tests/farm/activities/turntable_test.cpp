// The turntable as its owner fills it from the bag and as the players it is offered to spin it: the
// prize grid and the candidates, saving, the carousel, the spin to the server's prize, the toast,
// the system message and closing.

#include <gtest/gtest.h>

#include "core/host/host_entry.h"
#include "farm/activities/activity_fixture.h"
#include "farm/activities/turntable/turn_table_editor.h"
#include "farm/activities/turntable/turn_table_spin.h"
#include "inventory/items/tool_tip_setting.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using InventorySystem::TurnTableItemGrid;
using InventorySystem::TurnTablePrudItemGrid;
using InventorySystem::turnTableItem;

// The name is built from the id, so prize(11, ...) is called 奖11 and entries can be told apart by
// either.
Json prize(int32_t id, const std::string& sp, int32_t category, int32_t amount = 1) {
  return Json{{"id", id}, {"sp_id", sp}, {"name", "奖" + std::to_string(id)}, {"amount", amount}, {"category_id", category}};
}

class TurntableEditorTest : public testing::ActivityFixture {
 protected:
  static constexpr const char* kRoot = "Canvas/TurnTableSettingPanel(Clone)";
  void SetUp() override {
    ActivityFixture::SetUp();
    // The responder reads this member when a request arrives, not when it is registered, so a test
    // can replace the list as long as it does so before open().
    prizes = Json::array({prize(11, "ey1", 40106, 3), prize(12, "ey2", 40106), prize(13, "ey3", 40106)});
    // The prizes and the candidates share a path; the status tells them apart.
    web.respond("/invoke/item/find_items", [this](const testing::WebTestServer::Request& r) {
      // Status 22 gets the turntable's own prizes. Requests with another status get the
      // candidates, in two lists that end up on two tabs.
      if (r.field("status") == "22") return Json{{"item_list", prizes}}.dump();
      return Json{{"item_list", Json::array({prize(21, "fish01", 102), prize(22, "fish02", 104)})},
                  {"prop_item_list", Json::array({prize(31, "ey1", 40106), prize(32, "zdsg", 40106), prize(33, "ey2", 40106)})}}
          .dump();
    });
  }
  // Opens the editor through the same slot the bag uses and waits for both lists to be loaded and
  // shown. Answers null when the slot is unfilled or no editor came up, so callers check the
  // result first.
  TurnTableItemGrid* open(int32_t itemId = 40, const std::string& name = "我的转盘") {
    // The served picture is 4 pixels wide, which lets a test recognise it in a cell by its
    // texture's width.
    web.serveFile("/res/product/item/0/ey1.htm", png(4, 4));
    const auto& slot = InventorySystem::ItemUseSlots::slots().openTurnTable;
    EXPECT_TRUE(slot) << "filled at boot";
    if (!slot) return nullptr;
    slot(itemId, name);
    settle(0.3);
    return TurnTableItemGrid::Instance.get();
  }
  // Null when the path finds no object or the object has no turnTableItem. Callers that
  // dereference it at once rely on the grid being open.
  static turnTableItem* cell(int i) {
    auto* o = uitest::FindPath(std::string(kRoot) + "/ItemGrid/Item" + std::to_string(i));
    return o ? o->GetComponent<turnTableItem>() : nullptr;
  }
  // Walks the twelve cells in order and leaves out the empty ones, so the result gives the order
  // of the prizes but not where a gap lies: {11, 13} reads the same whichever cell is free.
  static std::vector<int32_t> shownPrizes() {
    std::vector<int32_t> out;
    for (int i = 0; i < 12; ++i)
      if (turnTableItem* c = cell(i); c && !c->IsNull()) out.push_back(c->item_id);
    return out;
  }
  // Reads the tab that is current at the time of the call. Entries given back to the other tab
  // appear only after switching to it.
  static std::vector<int32_t> candidates() {
    std::vector<int32_t> out;
    for (auto& c : TurnTablePrudItemGrid::Instance->cellsOf(TurnTablePrudItemGrid::Instance->currentType))
      if (c.get()) out.push_back(c->item_id);
    return out;
  }
  // Searches the current tab only and answers null for an id that is not on it. The tests
  // dereference the result directly, so the id has to be listed there.
  static turnTableItem* candidate(int32_t id) {
    for (auto& c : TurnTablePrudItemGrid::Instance->cellsOf(TurnTablePrudItemGrid::Instance->currentType))
      if (c.get() && c->item_id == id) return c.get();
    return nullptr;
  }
  // A failed ASSERT leaves only this helper, not the calling test, so callers still check the
  // request or the toast themselves.
  void save() {
    ASSERT_TRUE(uitest::Click(std::string(kRoot) + "/BtnSave"));
    settle(0.2);
  }
  Json prizes;
};

TEST_F(TurntableEditorTest, TheBagsTurntableOpensWithItsPrizesAndCandidatesAndSavesThePrizesInCellOrder) {
  TurnTableItemGrid* grid = open();
  ASSERT_NE(grid, nullptr);
  // Both loads go to the same path, so front() picks the first, which asks for the turntable's own
  // prizes. Its position is the item id given to open(), here 40.
  EXPECT_EQ(web.requestsTo("/invoke/item/find_items").front().form,
            (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"status", "22"}, {"position", "40"}}));
  // This is the later of the two requests, the one for the candidates.
  EXPECT_EQ(formOf("/invoke/item/find_items"),
            (std::vector<std::pair<std::string, std::string>>{{"Token", kToken},
                                                              {"category_ids", TurnTablePrudItemGrid::kCategories},
                                                              {"status", "2"},
                                                              {"otherid", "0"},
                                                              {"bind", "0"}}));
  EXPECT_EQ(uitest::Read(std::string(kRoot) + "/name_text"), "我的转盘");
  EXPECT_EQ(shownPrizes(), (std::vector<int32_t>{11, 12, 13}));
  EXPECT_EQ(uitest::Read(std::string(kRoot) + "/ItemGrid/Item0/sumText"), "3");
  EXPECT_EQ(uitest::Read(std::string(kRoot) + "/ItemGrid/Item1/sumText"), "") << "one shows no amount";
  ASSERT_NE(cell(0)->image->sprite, nullptr) << "its picture";
  // Four is the width of the picture served in open(), so the cell shows the downloaded file.
  EXPECT_EQ(cell(0)->image->sprite->texture()->width(), 4);
  EXPECT_EQ(candidates(), (std::vector<int32_t>{21, 22}));

  // The host's keyboard names it.
  ASSERT_TRUE(uitest::Click(std::string(kRoot) + "/name_text"));
  ASSERT_FALSE(host.callsTo("openKeyboard").empty());
  // The second argument names the object the text is for. The host's answer below carries the same
  // name, which is how the text finds its way back to name_text.
  EXPECT_EQ(std::get<std::string>(host.callsTo("openKeyboard").back()->args.at(1)), "TurnTableItemGrid");
  HostEntry::Call("BaseData", "OnCustomInputAction",
                  Json{{"gameObject", "TurnTableItemGrid"}, {"inputField", "name_text"}, {"textInfo", "新转盘"}}.dump());

  // An empty cell takes no tap; the second prize goes back to its tab (the props), and the next
  // candidate takes its cell.
  ASSERT_TRUE(uitest::Click(&cell(5)->gameObject()));
  EXPECT_EQ(shownPrizes(), (std::vector<int32_t>{11, 12, 13}));
  // Cell 1 holds prize 12. It leaves the grid, yet the tab on view stays at {21, 22}, because the
  // prize went to the other tab.
  ASSERT_TRUE(uitest::Click(&cell(1)->gameObject()));
  EXPECT_EQ(shownPrizes(), (std::vector<int32_t>{11, 13}));
  EXPECT_EQ(candidates(), (std::vector<int32_t>{21, 22})) << "a prop goes to the props tab";
  // The candidate goes into the first free cell, not behind the last prize: with cell 1 free, 22
  // lands between 11 and 13.
  ASSERT_TRUE(uitest::Click(&candidate(22)->gameObject()));
  EXPECT_EQ(shownPrizes(), (std::vector<int32_t>{11, 22, 13})) << "the freed second cell";
  EXPECT_EQ(candidates(), (std::vector<int32_t>{21}));
  ASSERT_TRUE(uitest::Click(std::string(kRoot) + "/Candidates/BtnProps"));
  EXPECT_EQ(candidates(), (std::vector<int32_t>{31, 32, 33, 12})) << "every entry of the tab, the one given back last";

  web.answer("/invoke/item/wheel_commission", R"({"result":"success"})");
  save();
  // The ids are sent in cell order, so 22 stands second although it was added last, and the name
  // is the one typed through the host, not the one the editor opened with.
  EXPECT_EQ(formOf("/invoke/item/wheel_commission"),
            (std::vector<std::pair<std::string, std::string>>{
                {"Token", kToken}, {"item_id", "40"}, {"name", "新转盘"}, {"items_info", "11,22,13"}}));
  EXPECT_EQ(toastCount(TurnTableItemGrid::kSaved), 1u);
  // The editor closes itself after a successful save, with some delay.
  settle(1);
  EXPECT_EQ(TurnTableItemGrid::Instance.get(), nullptr);
}

TEST_F(TurntableEditorTest, AFailedSaveKeepsTheEditorAndAnEmptyTurntableSavesNoPrizes) {
  // Has to come before open(), which triggers the request that reads the list.
  prizes = Json::array();
  TurnTableItemGrid* grid = open(41, "");
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(shownPrizes().empty());
  struct Case {
    const char* what;
    const char* name;
    std::optional<std::pair<std::string, int>> reply;  // none: the save is not sent
    const char* toast;
  };
  // A missing name is caught before a request is made. A refusal is toasted in the server's own
  // words. A failed request has no toast to check, only that nothing claims success.
  const Case cases[] = {
      {"no name", "", std::nullopt, TurnTableItemGrid::kNoName},
      {"refused", "转盘", std::pair<std::string, int>{R"({"error":"转盘不存在"})", 200}, "转盘不存在"},
      {"no answer", "转盘", std::pair<std::string, int>{"{}", 500}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid->name_text->setText(c.name);
    // Requests add up over the cases, so each one compares with the count taken just before its
    // own save.
    const size_t sent = web.count("/invoke/item/wheel_commission");
    // Answers a single request, so that one case's reply cannot serve the next.
    if (c.reply) web.answerOnce("/invoke/item/wheel_commission", c.reply->first, c.reply->second);
    save();
    EXPECT_EQ(web.count("/invoke/item/wheel_commission"), sent + (c.reply ? 1 : 0));
    if (c.toast) {
      EXPECT_EQ(toastCount(c.toast), 1u);
    }
    EXPECT_EQ(toastCount(TurnTableItemGrid::kSaved), 0u);
    ASSERT_NE(TurnTableItemGrid::Instance.get(), nullptr) << "the editor stays for another try";
  }
  // The refused and the failed save did reach the server, and the last of them carried an empty
  // list: a turntable without prizes may be saved.
  EXPECT_EQ(web.requestsTo("/invoke/item/wheel_commission").back().field("items_info"), "");
}

TEST_F(TurntableEditorTest, PrizesPastTwelveAreShownAsCellsFreeUpAndNeverSavedShort) {
  prizes = Json::array();
  // Fourteen prizes, two more than the grid has cells: 101 to 112 are shown, 113 and 114 are kept
  // aside.
  for (int32_t id = 101; id <= 114; ++id) prizes.push_back(prize(id, "ey1", 40106));
  TurnTableItemGrid* grid = open();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(shownPrizes().size(), 12u);
  // One toast for each prize that found no cell, 113 and 114. The count goes on adding up, so the
  // refused candidate below makes it three.
  EXPECT_EQ(toastCount("转盘最多只能设置12个物品！"), 2u);
  // A thirteenth from the candidates is refused and stays.
  ASSERT_TRUE(uitest::Click(&candidate(21)->gameObject()));
  EXPECT_EQ(toastCount("转盘最多只能设置12个物品！"), 3u);
  EXPECT_EQ(candidates(), (std::vector<int32_t>{21, 22}));

  save();
  // While prizes are still kept aside the save is refused without a request, since the list sent
  // would lack them.
  EXPECT_EQ(web.count("/invoke/item/wheel_commission"), 0u);
  EXPECT_EQ(toastCount(TurnTableItemGrid::kTooManyKept), 1u);
  // Two prizes given back make room for the two kept past the grid.
  ASSERT_TRUE(uitest::Click(&cell(0)->gameObject()));
  EXPECT_EQ(shownPrizes().front(), 113) << "into the freed cell";
  // Cell 1 held 102 and takes 114. Nothing is kept aside any more, so the next save goes through.
  ASSERT_TRUE(uitest::Click(&cell(1)->gameObject()));
  web.answer("/invoke/item/wheel_commission", R"({"result":"success"})");
  save();
  // The two late prizes stand first because they took cells 0 and 1. The ten others keep their
  // places.
  EXPECT_EQ(web.requestsTo("/invoke/item/wheel_commission").back().field("items_info"),
            "113,114,103,104,105,106,107,108,109,110,111,112");
}

// ---- the running turntable ----

class TurntableSpinTest : public testing::ActivityFixture {
 protected:
  // Ids run from 101, so prize 101 + i sits at index i of a wheel filled by one offer. The first
  // prize has amount 2 and the others 1, which gives the first cell an amount to show.
  static Json offer(int32_t sender, int32_t target, int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) list.push_back(prize(101 + i, "ey1", 40106, i == 0 ? 2 : 1));
    return Json{{"target_id", target}, {"target_nickname", "小明"}, {"sender_id", sender}, {"item_id", 40},
                {"scene_id", 1002},    {"item_list", list}};
  }
  // The prize id and the name are independent here, so a test can announce a prize that is not on
  // the wheel.
  static Json result(int32_t prizeId, const std::string& name, int32_t winner, const std::string& nickname) {
    return Json{{"item_id", 40}, {"get_item_name", name}, {"user_id", winner}, {"nickname", nickname}, {"get_item_id", prizeId}};
  }
  // Steps to the panel's end; answers the advances the highlight made.
  int spin(TurnTableCircleListGrid& panel) {
    // Counts the frames after which activeChoice differs from the frame before. Two advances
    // within one frame would count as one, so the count relies on the highlight moving at most
    // once a frame.
    int advances = 0;
    int32_t shown = panel.activeChoice;
    // The 3600 steps bound a spin that would not end. The checks after the call then fail instead
    // of the test hanging.
    for (int i = 0; i < 60 * 60 && panel.isSpinning; ++i) {
      engine.step(kFrame);
      if (panel.activeChoice != shown) ++advances;
      shown = panel.activeChoice;
    }
    return advances;
  }
  // The messages go to the host, not to a panel, so they are read from the recorded calls, oldest
  // first, and stay readable after the wheel has closed.
  std::vector<std::string> systemMessages() const {
    std::vector<std::string> out;
    for (const auto* call : host.callsTo("receiveSysMsg")) out.push_back(std::get<std::string>(call->args.at(0)));
    return out;
  }
};

TEST_F(TurntableSpinTest, TheAdvancesOfASpinEndOnTheDrawnCell) {
  struct Case {
    int32_t n, position;
    double r;
    int32_t steps;
  };
  // The steps are full rounds plus the position: 59 is 7 rounds of 8 plus 3, and 123 is 15 rounds
  // plus 3. Draws from 0 to 1 give 5 to 15 rounds here. Position 4 on a wheel of four lies past
  // its last cell and adds nothing, so 56 is 14 whole rounds. No cells give no steps.
  for (const Case& c : {Case{8, 3, 0.25, 59}, Case{4, 0, 0, 20}, Case{8, 3, 1, 123}, Case{4, 4, 0.99, 56}, Case{0, 0, 0.5, 0}}) {
    EXPECT_EQ(TurnTableCircleListGrid::spinSteps(c.n, c.position, c.r), c.steps) << c.n << " " << c.position << " " << c.r;
  }
}

TEST_F(TurntableSpinTest, TheTargetStartsItAndEveryAdvanceLeadsToTheDrawnPrizeThenTheWinIsToldAndThePanelCloses) {
  // The user is the target and 7 the sender, which is why the start button is there to press.
  push("qx", offer(7, kOwnId, 8));
  TurnTableCircleListGrid* panel = TurnTableCircleListGrid::Instance.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->CircleListInstance->ItemTransformList().size(), 8u);
  EXPECT_EQ(uitest::Read("Canvas/TurnTablePanel(Clone)/nickName_txt"), "小明");
  ASSERT_TRUE(panel->btn_start->activeSelf()) << "the target starts it";
  ASSERT_TRUE(uitest::Click("Canvas/TurnTablePanel(Clone)/btn_start"));
  // Pressing start only sends the request. The wheel turns when the server's "qz" names the prize.
  ASSERT_TRUE(waitForFrames("qz", 1));
  EXPECT_EQ(bodies("qz").back(), (Json{{"user_id", kOwnId}}));

  // Fixes the length of the spin. It has to be set before the result arrives, because the spin is
  // worked out from the draw.
  panel->randomDraw = [] { return 0.25; };
  push("qz", result(104, "熊", kOwnId, "me"));
  EXPECT_FALSE(panel->btn_start->activeSelf());
  // Prize 104 has index 3 among eight, and a draw of 0.25 gives 7 rounds: 7 * 8 + 3 = 59.
  EXPECT_EQ(spin(*panel), 59);
  EXPECT_EQ(panel->activeChoice, 3);
  // Despite its name this is index 3, the fourth cell, where prize 104 sits.
  auto* third = panel->CircleListInstance->ItemTransformList()[3]->gameObject().GetComponent<InventorySystem::turnTableCircleItem>();
  // The cell's background is checked one frame after the spin has ended, so that it has had an
  // update with the final choice.
  engine.step(kFrame);
  EXPECT_EQ(third->background->sprite, panel->selectSprite);
  EXPECT_EQ(third->it->item_id, 104);
  EXPECT_EQ(toastCount("恭喜您在抽奖大转盘中获得 熊"), 0u) << "after the pause";
  // The toast and the system message come after a pause at the end of the spin, so the test waits
  // for the panel to close before it looks for them.
  runUntil([] { return TurnTableCircleListGrid::Instance.get() == nullptr; }, 4);
  EXPECT_EQ(toastCount("恭喜您在抽奖大转盘中获得 熊"), 1u);
  // The uv tag carries the winner's id and wraps the nickname, and the cl tag colours the prize's
  // name.
  EXPECT_EQ(systemMessages(), (std::vector<std::string>{"[uv=12]me[/uv]在抽奖大转盘中，得到了奖品[cl=0xf54578][熊][/cl]！"}));
}

TEST_F(TurntableSpinTest, ClosingIsTheServersForItsTwoPlayersAndLocalForAThirdViewer) {
  struct Case {
    const char* who;
    int32_t sender, target;
    bool sendsQy;
  };
  // The user is the sender, then the target, then neither. Only the first two have to go through
  // the server to close.
  for (const Case& c : {Case{"the sender", kOwnId, 30, true}, Case{"the target", 30, kOwnId, true}, Case{"a third viewer", 30, 31, false}}) {
    SCOPED_TRACE(c.who);
    const size_t sent = server.framesOf("qy").size();
    push("qx", offer(c.sender, c.target, 3));
    TurnTableCircleListGrid* panel = TurnTableCircleListGrid::Instance.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->btn_start->activeSelf(), c.target == kOwnId);
    ASSERT_TRUE(uitest::Click("Canvas/TurnTablePanel(Clone)/BtnClose"));
    settle(0.6);
    EXPECT_EQ(server.framesOf("qy").size(), sent + (c.sendsQy ? 1 : 0));
    if (c.sendsQy) {
      // The message names the target even when it is the sender who closes.
      EXPECT_EQ(bodies("qy").back(), (Json{{"user_id", c.target}}));
      ASSERT_NE(TurnTableCircleListGrid::Instance.get(), nullptr) << "until the server's word";
      // The server's "qy" is what closes the panel for the two players. The click before it only
      // asked.
      push("qy", Json::object());
      settle(0.6);
    }
    EXPECT_EQ(TurnTableCircleListGrid::Instance.get(), nullptr);
  }
  // Results and closings without a panel change nothing.
  push("qz", result(101, "熊", kOwnId, "me"));
  push("qy", Json::object());
  EXPECT_EQ(TurnTableCircleListGrid::Instance.get(), nullptr);
}

TEST_F(TurntableSpinTest, ASecondOfferJoinsTheOpenPanelAndAPrizeNotShownPointsAtNoCellButIsNamedWithoutTags) {
  // The user is neither sender nor target here, so the spin is only watched.
  push("qx", offer(7, 30, 3));
  push("qx", offer(7, 30, 1));
  TurnTableCircleListGrid* panel = TurnTableCircleListGrid::Instance.get();
  ASSERT_NE(panel, nullptr);
  // Three prizes and then one make four cells. The appended prize has id 101 again, so an id can
  // occur twice on the wheel.
  EXPECT_EQ(panel->CircleListInstance->ItemTransformList().size(), 4u) << "one panel, the prizes appended";
  EXPECT_EQ(uitest::Read("Canvas/TurnTablePanel(Clone)/CircleList/Item/sumText"), "2");

  // Prize 999 is in neither offer. Its name and the nickname contain the brackets that tags are
  // made of.
  push("qz", result(999, "<b>熊</b>[x]", 30, "a[b]<c>"));
  const int advances = spin(*panel);
  // The draw is left random, so only what holds for every draw is checked: whole rounds of the
  // four cells, and at least 5 of them, which is 20 advances.
  EXPECT_EQ(advances % 4, 0);
  EXPECT_GE(advances, 20);
  // With no cell for the prize the highlight is taken off, so that no other prize looks won.
  EXPECT_EQ(panel->activeChoice, -1);
  engine.step(kFrame);
  for (const auto& rect : panel->CircleListInstance->ItemTransformList())
    EXPECT_EQ(rect->gameObject().GetComponent<InventorySystem::turnTableCircleItem>()->background->sprite, panel->noSelectSprite);
  runUntil([] { return TurnTableCircleListGrid::Instance.get() == nullptr; }, 4);
  EXPECT_EQ(toastCount("恭喜您在抽奖大转盘中获得 b熊/bx"), 0u) << "another player won";
  // Only the characters < > [ ] are dropped and what stood between them stays: "<b>熊</b>[x]"
  // becomes "b熊/bx" and "a[b]<c>" becomes "abc". A name can therefore not open or close a tag in
  // the message.
  EXPECT_EQ(systemMessages(), (std::vector<std::string>{"[uv=30]abc[/uv]在抽奖大转盘中，得到了奖品[cl=0xf54578][b熊/bx][/cl]！"}));

  // Without prizes the spin stops at once and the win is told all the same.
  push("qx", offer(7, kOwnId, 0));
  ASSERT_NE(TurnTableCircleListGrid::Instance.get(), nullptr);
  push("qz", result(5, "熊", kOwnId, "me"));
  runUntil([] { return TurnTableCircleListGrid::Instance.get() == nullptr; }, 4);
  EXPECT_EQ(toastCount("恭喜您在抽奖大转盘中获得 熊"), 1u);
  // One message for each of the two results, 999 and 5. The toast above came only for the second,
  // which the user won.
  EXPECT_EQ(systemMessages().size(), 2u);
}

}  // namespace
}  // namespace lumivale
