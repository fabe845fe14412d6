// The action panel driven as the user and the web interface would: tabs and their fetches, the
// cells, and what a tap on an item sends.

#include <string>
#include <vector>

#include "engine/time.h"
#include "support/panel_fixture.h"
#include "scene/panels/action_panel.h"
#include "scene/menus/interaction_menu_opener.h"
#include "support/ui_driver.h"
#include "ui/rect_transform.h"
#include "ui/image.h"

namespace lumivale {
namespace {

using InventorySystem::ActionItem;
using InventorySystem::ActionItemGrid;
using InventorySystem::ActionListLayout;
using Form = std::vector<std::pair<std::string, std::string>>;

// Drives the action panel from the web reply to the frames a tap sends. Showing a tab requests its
// item list, the reply becomes cells, and a cell takes over its item only when the picture has
// arrived, so tests wait for a cell's itemid before tapping it. A tap sends the command that
// belongs to the tab and closes the panel, while a tap on an unfilled cell or during a ride leaves
// it open. The last test checks the list's layout arithmetic without a scene.
constexpr const char* kFind = "/invoke/item/find_items";
constexpr const char* kContent = "Canvas/ActionPanel(Clone)/Scroll View/Viewport/Content";

class ActionPanelTest : public testing::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    opener = engine::GameObject::Create("ActionOpener")->AddComponent<ActionOpener>();
    engine.step(kFrame);
  }
  void TearDown() override {
    // The opener's instance is static and must not reach the next test.
    ActionOpener::Instance.reset();
    PanelFixture::TearDown();
  }
  // Opens the panel and then picks the tab explicitly, so a test does not depend on the tab the
  // panel starts with.
  void open(int tab) {
    opener->openPanel();
    ASSERT_NE(ActionItemGrid::Instance.get(), nullptr);
    ActionItemGrid::Instance->ShowItems(tab);
  }
  // Returns the live cells in child order. Objects already marked for destruction can still hang
  // under the content, so they are skipped, or cells of the previous tab would be counted. Without
  // a panel the list is empty.
  std::vector<ActionItem*> cells() const {
    std::vector<ActionItem*> out;
    if (engine::GameObject* c = uitest::FindPath(kContent))
      for (size_t i = 0; i < c->childCount(); ++i)
        if (auto* cell = c->child(i)->GetComponent<ActionItem>(); cell && !c->child(i)->pendingDestroy())
          out.push_back(cell);
    return out;
  }
  ActionOpener* opener = nullptr;
};

TEST_F(ActionPanelTest, EachTabAsksForItsCategoriesOnceAnOpening) {
  web.answer(kFind, R"({"item_list":[]})");
  open(1);
  ASSERT_TRUE(waitForWeb(kFind));
  // Riding covers two categories and sends them together as "category_ids"; the tabs below send a
  // single "category_id".
  EXPECT_EQ(formOf(kFind), (Form{{"Token", kToken}, {"category_ids", "804,805"}, {"otherid", "0"}, {"status", "2"}}));
  const struct {
    int tab;
    const char* category;
  } others[] = {{0, "803"}, {2, "806"}, {3, "40105"}};
  for (size_t i = 0; i < std::size(others); ++i) {
    ActionItemGrid::Instance->ShowItems(others[i].tab);
    // Tab 1 has made the first request, so the loop's requests are numbers 2 to 4.
    ASSERT_TRUE(waitForWeb(kFind, i + 2));
    EXPECT_EQ(formOf(kFind), (Form{{"Token", kToken}, {"category_id", others[i].category}, {"otherid", "0"}, {"status", "2"}}));
  }
  // Back to riding and actions, whose lists came back empty: no further request.
  ActionItemGrid::Instance->ShowItems(1);
  ActionItemGrid::Instance->ShowItems(0);
  settle(0.3);
  // One request for each of the four tabs. An empty list must count as loaded, or going back to
  // tabs 1 and 0 would have raised this to 6.
  EXPECT_EQ(web.count(kFind), 4u);
  EXPECT_TRUE(uitest::FindPath("Canvas/ActionPanel(Clone)/Tabs/TabAction/Select")->activeSelf());
  EXPECT_FALSE(uitest::FindPath("Canvas/ActionPanel(Clone)/Tabs/TabRiding/Select")->activeSelf());
}

TEST_F(ActionPanelTest, CellsListTheReplyInOrderWithoutTwoPersonMounts) {
  // Item 6 gets a picture as well, so its absence from the cells cannot be blamed on a failed
  // load.
  for (const char* kind : {"yd2", "yd3", "ye1", "yd4"}) servePicture(kind);
  web.answer(kFind, R"({"item_list":[
    {"id":5,"name":"小马","sp_id":"yd2","category_id":804,"amount":1,"bind":1},
    {"id":6,"name":"双人马","sp_id":"ye1","category_id":805},
    {"id":7,"name":"大象","sp_id":"yd3","category_id":804,"amount":2},
    {"id":8,"name":"飞毯","sp_id":"yd4","category_id":804,"is_diy":1,"maker_id":0,"maker_name":"阿明"}]})");
  open(1);
  ASSERT_TRUE(waitForWeb(kFind));
  // Waits for the picture of the last item, then a little longer so that the cells can be filled
  // from it.
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/res/product/item/0/yd4.htm") == 1; }));
  settle(0.3);
  auto list = cells();
  ASSERT_EQ(list.size(), 3u);
  // The two-person mount is dropped before its picture is asked for, not merely hidden.
  EXPECT_EQ(web.count("/res/product/item/0/ye1.htm"), 0u);
  // The bind label follows "bind". The count shows for an amount of 2 but not for an amount of 1
  // or for none at all, as items 5 and 8 show.
  const struct {
    int id;
    const char* name;
    bool bind;
    bool count;
  } want[] = {{5, "小马", true, false}, {7, "大象", false, true}, {8, "飞毯", false, false}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i]->itemid, want[i].id);
    EXPECT_EQ(list[i]->name_text->text(), want[i].name);
    EXPECT_EQ(list[i]->text_bind->gameObject().activeSelf(), want[i].bind);
    EXPECT_EQ(list[i]->text_num->gameObject().activeSelf(), want[i].count);
    EXPECT_NE(list[i]->image->sprite, nullptr);
  }
  EXPECT_EQ(list[1]->text_num->text(), "2");
  EXPECT_EQ(list[2]->designerName->text(), "阿明");
  // Maker id 0: a tap on the maker's picture asks nothing of the host.
  EXPECT_TRUE(uitest::Click(&list[2]->designerImg->gameObject()));
  EXPECT_TRUE(host.callsTo("showOtherInfo").empty());
  // Three records are one row of five, as tall as the panel's cells.
  EXPECT_FLOAT_EQ(ui::RectTransform::Of(*uitest::FindPath(kContent)).sizeDelta().y,
                  InventorySystem::ActionItemGrid::Instance->layout.itemHeight);
}

TEST_F(ActionPanelTest, AnActionItemSendsHmThenBfAndClosesThePanel) {
  servePicture("yc6");
  web.answer(kFind, R"({"item_list":[{"id":77,"name":"挥手","sp_id":"yc6","category_id":803}]})");
  open(0);
  ASSERT_TRUE(waitForWeb(kFind));
  // A cell exists before its picture does, so waiting for the item id, not just for a cell, makes
  // sure the tap finds an item.
  ASSERT_TRUE(runUntilAnswered([&] { return !cells().empty() && cells()[0]->itemid == 77; }));
  ASSERT_TRUE(uitest::Click(&cells()[0]->gameObject()));
  ASSERT_TRUE(waitForFrames("bf", 1));
  auto hm = bodies("hm");
  ASSERT_EQ(hm.size(), 1u);
  EXPECT_EQ(hm[0].dump(), R"({"item_id":77})");
  auto bf = bodies("bf").back();
  EXPECT_EQ(bf["action"]["t"], "yc6");
  EXPECT_FLOAT_EQ(bf["pos_x"].get<float>(), 1.5f);
  EXPECT_FLOAT_EQ(bf["action"]["route_y"].get<float>(), 90.0f);
  // "hm" went out before "bf".
  const auto& frames = server.frames();
  // Frames are recorded in the order they were sent, so comparing positions proves the order. Both
  // start at 0, and the strict comparison fails if "bf" was not found.
  size_t hmAt = 0, bfAt = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].cmd == "hm") hmAt = i;
    if (frames[i].cmd == "bf") bfAt = i;
  }
  EXPECT_LT(hmAt, bfAt);
  ASSERT_TRUE(runUntil([] { return ActionItemGrid::Instance.get() == nullptr; }, 2));
}

// A mount sends "hn" and a dance "hz", each once with the item's id. An item on tab 3 sends no
// frame at all, yet the panel closes in all three cases.
TEST_F(ActionPanelTest, MountAndDanceItemsSendTheirCommandAndChangeItemsNothing) {
  for (const char* kind : {"yd2", "dd1", "bb1"}) servePicture(kind);
  const struct {
    int tab;
    const char* reply;
    const char* code;
  } cases[] = {{1, R"({"item_list":[{"id":31,"sp_id":"yd2"}]})", "hn"},
               {2, R"({"item_list":[{"id":32,"sp_id":"dd1"}]})", "hz"},
               {3, R"({"item_list":[{"id":33,"sp_id":"bb1"}]})", nullptr}};
  size_t fetched = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    web.answerOnce(kFind, c.reply);
    open(c.tab);
    // Each opening fetches its tab anew, so the expected count grows with every round.
    ASSERT_TRUE(waitForWeb(kFind, ++fetched));
    ASSERT_TRUE(runUntilAnswered([&] { return !cells().empty() && cells()[0]->itemid != 0; }));
    const size_t framesBefore = server.frames().size();
    ASSERT_TRUE(uitest::Click(&cells()[0]->gameObject()));
    ASSERT_TRUE(runUntil([] { return ActionItemGrid::Instance.get() == nullptr; }, 2));
    if (c.code) {
      ASSERT_EQ(bodies(c.code).size(), 1u);
      // Ids follow the tabs: tab 1 expects 31 and tab 2 expects 32.
      EXPECT_EQ(bodies(c.code)[0]["item_id"], 31 + c.tab - 1);
    } else {
      // Waits before counting, so that a late frame would still be noticed.
      settle();
      EXPECT_EQ(server.frames().size(), framesBefore);
    }
  }
}

TEST_F(ActionPanelTest, WhileRidingAnItemIsRefusedAndThePanelStays) {
  servePicture("yc6");
  web.answer(kFind, R"({"item_list":[{"id":77,"sp_id":"yc6"}]})");
  open(0);
  ASSERT_TRUE(waitForWeb(kFind));
  ASSERT_TRUE(runUntilAnswered([&] { return !cells().empty() && cells()[0]->itemid == 77; }));
  // Turns off the same status that the riding buttons switch. It happens after the cell is filled,
  // so the refusal comes from the status and not from a missing item.
  InteractionMenuOpener::setActionStatus(false);
  ASSERT_TRUE(uitest::Click(&cells()[0]->gameObject()));
  settle(0.5);
  EXPECT_EQ(toastCount(ActionItemGrid::kRidingToast), 1u);
  EXPECT_TRUE(server.framesOf("hm").empty());
  EXPECT_TRUE(server.framesOf("bf").empty());
  EXPECT_NE(ActionItemGrid::Instance.get(), nullptr);
}

TEST_F(ActionPanelTest, AnErrorReplyIsAToastAndAnUnsafeKindLoadsNoPicture) {
  web.answerOnce(kFind, R"({"error":"道具列表暂不可用"})");
  open(0);
  ASSERT_TRUE(waitForWeb(kFind));
  EXPECT_EQ(toastCount("道具列表暂不可用"), 1u);
  EXPECT_TRUE(cells().empty());

  web.answerOnce(kFind, R"({"item_list":[{"id":9,"sp_id":"../../etc/x"},{"id":10,"sp_id":"a%2Fb"}]})");
  ActionItemGrid::Instance->ShowItems(2);
  ASSERT_TRUE(waitForWeb(kFind, 2));
  settle(0.3);
  // Goes through every request of the test, not just the latest, since neither item may lead to a
  // picture path.
  for (const auto& r : web.requests()) EXPECT_EQ(r.path.find("/res/"), std::string::npos) << r.path;
  auto list = cells();
  // Both records still get a cell; it stays unfilled, with item id 0.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->itemid, 0);  // not filled: no picture
}

TEST_F(ActionPanelTest, ACellWhosePictureNeverCameTakesNoTap) {
  // No picture is served: the cells stay as the template shows them, without their items.
  for (int tab : {0, 1, 2}) {
    SCOPED_TRACE(tab);
    web.answerOnce(kFind, R"({"item_list":[{"id":77,"sp_id":"yc6"}]})");
    open(tab);
    // Tabs 0, 1 and 2 run in that order, one request each, so tab + 1 is the total so far.
    ASSERT_TRUE(waitForWeb(kFind, static_cast<size_t>(tab + 1)));
    settle(0.5);
    ASSERT_EQ(cells().size(), 1u);
    ASSERT_EQ(cells()[0]->itemid, 0);
    ASSERT_TRUE(uitest::Click(&cells()[0]->gameObject()));
    settle(0.3);
    // Checks the commands of all three tabs on each one, so an empty cell cannot send another
    // tab's command either.
    for (const char* code : {"hm", "hn", "hz", "bf"}) EXPECT_TRUE(server.framesOf(code).empty()) << code;
    EXPECT_NE(ActionItemGrid::Instance.get(), nullptr) << "the panel stays for another choice";
    // The refused tap left the panel open, so it is closed here for the next round to open a new
    // one.
    ActionItemGrid::close();
    ASSERT_TRUE(runUntil([] { return ActionItemGrid::Instance.get() == nullptr; }, 2));
  }
}

TEST(ActionListLayoutTest, ContentHoldsRowsOfFiveAndCellsSitInThem) {
  ActionListLayout layout;  // vertical, 400 x 30, padding 5
  const struct {
    // Rows of five are 30 high with 5 between them and none after the last: 6 records need two
    // rows, 30 + 5 + 30 = 65, and 11 need three, 100. No records give a height of 0.
    int records;
    float height;
  } sizes[] = {{0, 0}, {1, 30}, {4, 30}, {5, 30}, {6, 65}, {11, 100}};
  for (const auto& s : sizes) EXPECT_FLOAT_EQ(layout.contentSize(s.records, {860.7f, 999}).y, s.height) << s.records;
  // The width comes from the viewport with its fraction cut off, 860.7 to 860, whatever the number
  // of records.
  EXPECT_FLOAT_EQ(layout.contentSize(3, {860.7f, 999}).x, 860);
  EXPECT_EQ(layout.cellPosition(0), glm::vec2(0, 0));
  EXPECT_EQ(layout.cellPosition(4), glm::vec2(4 * 405, 0));
  EXPECT_EQ(layout.cellPosition(5), glm::vec2(0, -35));
  // Index 12 is row 2, column 2: x is 2 * (400 + 5) and y is -2 * (30 + 5), negative because rows
  // run downwards.
  EXPECT_EQ(layout.cellPosition(12), glm::vec2(2 * 405, -70));
  // The scroll offset is positive while cell positions are negative: 70 divided by the row step of
  // 35 gives row 2.
  EXPECT_EQ(layout.firstVisibleRow({0, 70}), 2);
  // Kinds end up in a picture path, so one holding path parts is refused, as is an empty one; an
  // underscore is allowed.
  EXPECT_FALSE(InventorySystem::isSafeItemKind("yc6/../x"));
  EXPECT_TRUE(InventorySystem::isSafeItemKind("yc_6"));
  EXPECT_FALSE(InventorySystem::isSafeItemKind(""));
}

}  // namespace
}  // namespace lumivale
