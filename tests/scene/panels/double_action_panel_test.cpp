// The two-person action panel aimed at another player: tabs and their fetches, the checks of a
// mount invitation, the turntable and the prop used on the target, and cell reuse while scrolling.

#include <string>
#include <vector>

#include "core/host/host_entry.h"
#include "core/web/global_vars.h"
#include "support/panel_fixture.h"
#include "scene/panels/double_action_panel.h"
#include "scene/menus/interaction_menu_opener.h"
#include "scene/avatars/player_property.h"
#include "scene/players/singleton_common.h"
#include "support/ui_driver.h"
#include "ui/rect_transform.h"

namespace lumivale {
namespace {

using InventorySystem::DoubleActionItem;
using InventorySystem::DoubleActionItemGrid;
using Form = std::vector<std::pair<std::string, std::string>>;

// Exercises the two-person action panel against a target player that the fixture creates and
// registers under a fixed id. Each test queues the item lists, opens the panel through the host's
// doubleAction call, clicks cells and then checks the web forms, the "hi" and "qx" frames, the
// toasts and whether the panel closed. Item requests from both tabs go to the same address, so
// queued answers have to stand in the order in which the tabs ask.
constexpr const char* kFind = "/invoke/item/find_items";
constexpr const char* kUse = "/invoke/item/use";
constexpr int32_t kTarget = 5200;

class DoubleActionPanelTest : public testing::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    opener = engine::GameObject::Create("DoubleActionOpener")->AddComponent<DoubleActionOpener>();
    target = engine::GameObject::Create("other");
    target->setTag("OnlinePlayer");
    property = target->AddComponent<PlayerProperty>();
    property->user_id = kTarget;
    // The other sex than the user's, so an invitation passes by default; a test that wants the
    // same-sex refusal sets it to 1.
    property->sex = 0;
    // Makes the target known under its id, which is all that the host's call passes on.
    SingletonCommon::GetInstance()->RegisterOnlineObj(kTarget, target);
    engine.step(kFrame);
  }
  void TearDown() override {
    // The instance is static and would outlive this test's objects.
    DoubleActionOpener::Instance.reset();
    PanelFixture::TearDown();
  }
  // Opens through the host's entry, as the profile screen does, and waits for the first cells.
  void openWith(const std::string& riding) {
    // Answers the mount tab's request, which opening the panel sends by itself, so it has to be
    // queued first.
    web.answerOnce(kFind, riding);
    ASSERT_TRUE(HostEntry::Call("BaseData", "doubleAction", std::to_string(kTarget)));
    ASSERT_TRUE(runUntilAnswered([] { return DoubleActionItemGrid::Instance.get() != nullptr; }));
    ASSERT_TRUE(waitForWeb(kFind));
    settle(0.3);
  }
  // Gathers the live cells, mount tab first and then change tab, skipping empty slots; the result
  // is empty when the panel is closed. The pointers hold only while the panel is open.
  std::vector<DoubleActionItem*> cells() const {
    std::vector<DoubleActionItem*> out;
    if (auto* grid = DoubleActionItemGrid::Instance.get())
      for (auto* list : {&grid->ridingItemList, &grid->changeItemList})
        for (auto& c : *list)
          if (c.get()) out.push_back(c.get());
    return out;
  }
  // Polls, because the panel may take some frames to go after a click.
  bool closed() {
    return runUntil([] { return DoubleActionItemGrid::Instance.get() == nullptr; }, 2);
  }
  DoubleActionOpener* opener = nullptr;
  engine::GameObject* target = nullptr;
  PlayerProperty* property = nullptr;
};

TEST_F(DoubleActionPanelTest, OpensOnTheMountTabAndInvitesAPlayerOfTheOtherSex) {
  servePicture("ye2");
  openWith(R"({"item_list":[{"id":41,"name":"双人车","sp_id":"ye2","category_id":805}]})");
  EXPECT_EQ(DoubleActionItemGrid::Instance->to_id, kTarget);
  EXPECT_EQ(formOf(kFind), (Form{{"Token", kToken}, {"category_ids", "805"}, {"otherid", "0"}, {"status", "2"}}));
  ASSERT_EQ(cells().size(), 1u);
  ASSERT_EQ(cells()[0]->itemid, 41);
  ASSERT_TRUE(uitest::Click(&cells()[0]->gameObject()));
  ASSERT_TRUE(waitForFrames("hi", 1));
  EXPECT_EQ(bodies("hi")[0].dump(), R"({"to_id":5200,"item_id":41})");
  EXPECT_TRUE(closed());
}

TEST_F(DoubleActionPanelTest, AnInvitationIsRefusedWhileRidingThenForTheSameSexThenForARidingTarget) {
  servePicture("ye2");
  openWith(R"({"item_list":[{"id":41,"sp_id":"ye2","category_id":805}]})");
  ASSERT_EQ(cells().size(), 1u);
  // One cell serves all three clicks, since a refusal leaves the panel open.
  engine::GameObject* cell = &cells()[0]->gameObject();
  // A false action status stands for the user riding.
  InteractionMenuOpener::setActionStatus(false);
  property->sex = 1;  // also the same sex: riding is told first
  ASSERT_TRUE(uitest::Click(cell));
  EXPECT_EQ(toastCount(InventorySystem::ActionItemGrid::kRidingToast), 1u);
  EXPECT_EQ(toastCount(DoubleActionItemGrid::kSameSex), 0u);
  InteractionMenuOpener::setActionStatus(true);
  ASSERT_TRUE(uitest::Click(cell));
  EXPECT_EQ(toastCount(DoubleActionItemGrid::kSameSex), 1u);
  property->sex = 0;
  // A target whose object is inactive is treated as riding.
  target->SetActive(false);
  ASSERT_TRUE(uitest::Click(cell));
  EXPECT_EQ(toastCount(DoubleActionItemGrid::kTargetRides), 1u);
  // Leaves time for a frame that should not have been sent, so the empty check means something.
  settle(0.3);
  EXPECT_TRUE(server.framesOf("hi").empty());
  EXPECT_NE(DoubleActionItemGrid::Instance.get(), nullptr);
}

TEST_F(DoubleActionPanelTest, TheChangeTabUsesPropsOnTheTargetAndStartsTheTurntable) {
  for (const char* kind : {"ye2", "cz5", "cz6", "hb1"}) servePicture(kind);
  // The use request is expected to carry this value unchanged as key_info.
  GlobalVars::UUID_CRYPT_KEY = "k1k2k3k4k5";
  openWith(R"({"item_list":[]})");
  // Queued only after opening, so the mount tab has already taken the empty list and this one goes
  // to the change tab.
  web.answerOnce(kFind, R"({"item_list":[{"id":61,"sp_id":"hb1","category_id":40107},
      {"id":62,"sp_id":"cz5","category_id":40106},{"id":63,"sp_id":"cz6","category_id":40106}]})");
  ASSERT_TRUE(uitest::Click("Canvas/DoubleActionPanel(Clone)/Tabs/TabChange"));
  EXPECT_EQ(formOf(kFind), (Form{{"Token", kToken}, {"category_ids", "40106,40107"}, {"otherid", "0"}, {"status", "2"}}));
  settle(0.3);
  ASSERT_EQ(cells().size(), 3u);

  web.answer(kUse, R"({"message":"送出成功"})");
  // The first cell holds item 61 of category 40107, which is used through the web, while the two
  // of category 40106 are turntables.
  ASSERT_TRUE(uitest::Click(&cells()[0]->gameObject()));
  EXPECT_EQ(formOf(kUse), (Form{{"Token", kToken}, {"item_id", "61"}, {"amount", "1"}, {"to_user_id", "5200"},
                                {"key_info", "k1k2k3k4k5"}}));
  EXPECT_EQ(toastCount("送出成功"), 1u);
  EXPECT_TRUE(closed());

  // Reopened: a turntable other than "cz5" sends nothing but closes; "cz5" sends "qx".
  for (const size_t at : {2u, 1u}) {
    // The empty list is for the mount tab on opening and the next answer for the click on the
    // change tab; swapped, the change tab would have no cells.
    web.answerOnce(kFind, R"({"item_list":[]})");
    web.answerOnce(kFind, R"({"item_list":[{"id":61,"sp_id":"hb1","category_id":40107},
        {"id":62,"sp_id":"cz5","category_id":40106},{"id":63,"sp_id":"cz6","category_id":40106}]})");
    ASSERT_TRUE(HostEntry::Call("BaseData", "doubleAction", std::to_string(kTarget)));
    ASSERT_TRUE(runUntilAnswered([] { return DoubleActionItemGrid::Instance.get() != nullptr; }));
    settle(0.2);
    ASSERT_TRUE(uitest::Click("Canvas/DoubleActionPanel(Clone)/Tabs/TabChange"));
    settle(0.3);
    ASSERT_EQ(cells().size(), 3u);
    ASSERT_TRUE(uitest::Click(&cells()[at]->gameObject()));
    EXPECT_TRUE(closed());
  }
  ASSERT_TRUE(waitForFrames("qx", 1));
  EXPECT_EQ(bodies("qx")[0].dump(), R"({"target_id":5200,"item_id":62})");
  // Two turntables were clicked but just one frame was sent, and it names item 62.
  EXPECT_EQ(server.framesOf("qx").size(), 1u);
}

TEST_F(DoubleActionPanelTest, AnEmptyTabIsFetchedAgainAndAStoredOneIsNot) {
  openWith(R"({"item_list":[]})");
  web.answer(kFind, R"({"item_list":[{"id":1,"sp_id":"q1","category_id":40107}]})");
  // Opening made the first request and got nothing. This call makes the second and stores a
  // record, the next makes the third because its tab was empty, and the last makes none, hence
  // three.
  DoubleActionItemGrid::Instance->ShowItems(3);
  DoubleActionItemGrid::Instance->ShowItems(1);  // empty before: asked again
  DoubleActionItemGrid::Instance->ShowItems(3);  // holds a record: kept
  EXPECT_EQ(web.count(kFind), 3u);
}

TEST_F(DoubleActionPanelTest, OnlyTheRowsInViewHaveCellsAndScrolledOutOnesAreReused) {
  std::string list = R"({"item_list":[)";
  // Twenty mounts with ids 100 to 119, more than the view can show at once.
  for (int i = 0; i < 20; ++i) list += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(100 + i) + R"(,"sp_id":"m1","category_id":805})";
  servePicture("m1");
  openWith(list + "]}");
  // Sorted, because reused cells need not stand in item order in the list.
  auto indices = [this] {
    std::vector<int> out;
    for (auto* c : cells()) out.push_back(c->Index());
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(indices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  std::vector<DoubleActionItem*> before = cells();
  auto* grid = DoubleActionItemGrid::Instance.get();
  // Moves the content up by two rows of 35. With five cells in a row the first index shifts by
  // ten, so cells 0 to 8 become 10 to 18. The handler is then called directly, as a scroll would
  // do.
  ui::RectTransform::Of(*grid->content.get()).setAnchoredPosition({0, 2 * 35.0f});
  grid->OnValueChanged({});
  EXPECT_EQ(indices(), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18}));
  // Every cell in view must be one of the nine objects from before the scroll, not a new one.
  for (auto* c : cells()) EXPECT_NE(std::find(before.begin(), before.end(), c), before.end());
  // No cell is left waiting for reuse, as all nine are in view again.
  EXPECT_TRUE(grid->ridingItemQueue.empty());
}

TEST_F(DoubleActionPanelTest, ATargetWhoLeftMakesAUseDoNothing) {
  servePicture("ye2");
  openWith(R"({"item_list":[{"id":41,"sp_id":"ye2","category_id":805}]})");
  engine::GameObject::Destroy(target);
  // Lets the destruction take effect before the click.
  settle();
  ASSERT_TRUE(uitest::Click(&cells()[0]->gameObject()));
  settle(0.3);
  EXPECT_TRUE(server.framesOf("hi").empty());
  // Without a target the click sends no invitation and leaves the panel open.
  EXPECT_NE(DoubleActionItemGrid::Instance.get(), nullptr);
}

}  // namespace
}  // namespace lumivale
