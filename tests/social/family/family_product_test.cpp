// The family workshop: materials page by page and by swipe, moving them to the production row by
// a second tap, the locks of a running run, producing, the countdown and extracting.

#include <gtest/gtest.h>

#include "engine/input.h"
#include "social/family/family_manager.h"
#include "social/family/family_product.h"
#include "social/family/family_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

// Exercises the workshop panel on top of two lists: the materials the user holds, shown a page at
// a time, and the production row they are moved into. Two answers fill it on opening, one with the
// items and one with the workshop's counters and row. Taps move items between the lists until a
// run starts; its answer then locks both lists and starts a countdown, after which the products
// can be extracted. Closing the popup with the products loads both answers again. The helpers
// build these answers, and the tests follow the item ids through the lists.
constexpr const char* kPanel = "Canvas/FamilyProductPanel(Clone)";

Json entry(int32_t id, const std::string& sp, int32_t amount = 1) {
  return Json{{"id", id}, {"sp_id", sp}, {"amount", amount}, {"name", "材料" + std::to_string(id)}};
}

// Material 2 is given an amount of 3 and the others 1, so that one page shows a cell with a number
// beside cells without one.
Json materialsOf(const std::vector<int32_t>& ids) {
  Json list = Json::array();
  for (int32_t id : ids) list.push_back(entry(id, "cl" + std::to_string(id), id == 2 ? 3 : 1));
  return Json{{"item_list", list}};
}

// Numbers the materials from 1 to n, so an id also tells the item's original position: with 12 of
// them, the third page begins with 11.
Json materials(int n) {
  std::vector<int32_t> ids;
  for (int i = 1; i <= n; ++i) ids.push_back(i);
  return materialsOf(ids);
}

// The workshop's state as the server reports it. The defaults used by open, 0 of 0 with no time
// left, mean that no run is going on and nothing waits to be extracted.
Json workshop(int32_t count, int32_t max, int32_t time, Json tech = Json::array()) {
  return Json{{"name", "F"},     {"count", count}, {"max_count", max}, {"time", time},  {"next_point", 5000},
              {"point", 900},    {"my_point", 20}, {"level", 3},       {"tech_list", tech}};
}

class FamilyProductTest : public testing::FamilyFixture {
 protected:
  // For materials numbered in sequence; the overload below takes a ready item list when a test
  // needs particular ids.
  void open(int materialCount, Json state = workshop(0, 0, 0)) { open(materials(materialCount), std::move(state)); }
  // Both answers are set before the button is pressed because the panel requests them as it opens.
  // The family is opened with post 0, as the button used here belongs to the ordinary members'
  // group.
  void open(Json items, Json state) {
    web.answer("/invoke/gang/get_items", items.dump());
    web.answer("/invoke/gang/gang_tech", state.dump());
    ASSERT_NO_FATAL_FAILURE(openOwnFamily(0, {member(kOwnId, "me", 0)}));
    ASSERT_TRUE(uitest::Click(uitest::FindPath("Canvas/FamilyPanel(Clone)/member_obj/BtnProduce")));
    ASSERT_TRUE(waitForWeb("/invoke/gang/get_items"));
    ASSERT_TRUE(waitForWeb("/invoke/gang/gang_tech"));
    ASSERT_NE(panel(), nullptr);
  }
  FamilyProduct* panel() const { return FamilyProduct::Instance.get(); }
  // Gives the cell at a position, not a fixed material: cells are reused when the page turns or
  // the list moves up, so their itemData has to be read afresh.
  FamilyProductItem* source(int i) const { return panel()->sourceProductItem[static_cast<size_t>(i)].get(); }
  FamilyProductItem* tech(int i) const { return panel()->techProductItem[static_cast<size_t>(i)].get(); }
  void tap(FamilyProductItem* cell) { ASSERT_TRUE(uitest::Click(&cell->gameObject())); }
  std::vector<int32_t> ids(const std::vector<ProdutItemPtr>& list) const {
    std::vector<int32_t> out;
    for (const auto& item : list) out.push_back(item->item_id);
    return out;
  }
  // Moves the material shown in the first materials cell to the production row.
  void moveFirst() {
    tap(source(0));
    tap(source(0));
  }
};

TEST_F(FamilyProductTest, TwelveMaterialsMakeThreePagesTurnedByButtonsAndBySwipes) {
  ASSERT_NO_FATAL_FAILURE(open(12));
  // A page has five cells, so 12 materials give pages of 5, 5 and 2; cells without a material hold
  // null and hide their texts.
  EXPECT_EQ(panel()->GetPageSum(), 3);
  EXPECT_EQ(uitest::Read(std::string(kPanel) + "/家族Value"), "F");
  EXPECT_EQ(uitest::Read(std::string(kPanel) + "/所需积分Value"), "5000");
  EXPECT_EQ(source(0)->itemData->item_id, 1);
  // An amount above 1 shows; 1 does not.
  EXPECT_FALSE(source(0)->num_text->gameObject().activeSelf());
  EXPECT_TRUE(source(1)->num_text->gameObject().activeSelf());
  EXPECT_EQ(source(1)->num_text->text(), "3");

  uitest::Click(uitest::FindPath(std::string(kPanel) + "/btn_next"));
  uitest::Click(uitest::FindPath(std::string(kPanel) + "/btn_next"));
  EXPECT_EQ(panel()->page, 3);
  EXPECT_EQ(source(0)->itemData->item_id, 11);
  EXPECT_EQ(source(1)->itemData->item_id, 12);
  EXPECT_EQ(source(2)->itemData, nullptr);
  EXPECT_FALSE(source(4)->name_text->gameObject().activeSelf());
  uitest::Click(uitest::FindPath(std::string(kPanel) + "/btn_next"));
  EXPECT_EQ(panel()->page, 3);
  EXPECT_FALSE(panel()->btn_next->interactable()) << "the last page";

  // A swipe to the right goes back a page; a short one does nothing.
  engine::GameObject* view = uitest::FindPath(std::string(kPanel) + "/SourceView");
  const glm::vec2 centre = uitest::ScreenCenter(*view);
  // Moves the pointer in four equal steps, for 200 pixels at 50, 100, 150 and 200, with frames in
  // between so that the view sees a drag and not a jump.
  const auto drag = [&](float dx) {
    engine::Input::Press(centre);
    engine.stepFrames(2);
    for (int i = 1; i <= 4; ++i) {
      engine::Input::Move(centre + glm::vec2(dx * static_cast<float>(i) / 4, 0));
      engine.stepFrames(1);
    }
    engine::Input::Release(centre + glm::vec2(dx, 0));
    engine.stepFrames(2);
  };
  drag(200);
  EXPECT_EQ(panel()->page, 2);
  // The button that was disabled on the last page must come back to life when a swipe leaves that
  // page.
  EXPECT_TRUE(panel()->btn_next->interactable());
  // The distance needed to turn a page lies between 30 and 200 pixels.
  drag(30);
  EXPECT_EQ(panel()->page, 2);
  drag(-200);
  EXPECT_EQ(panel()->page, 3);
}

TEST_F(FamilyProductTest, NoMaterialsIsOnePageAndBothButtonsGiveUp) {
  ASSERT_NO_FATAL_FAILURE(open(0));
  // An empty list still counts as one page, not zero.
  EXPECT_EQ(panel()->GetPageSum(), 1);
  uitest::Click(uitest::FindPath(std::string(kPanel) + "/btn_next"));
  uitest::Click(uitest::FindPath(std::string(kPanel) + "/btn_pre"));
  EXPECT_FALSE(panel()->btn_next->interactable());
  EXPECT_FALSE(panel()->btn_pre->interactable());
  // Producing with an empty row asks for materials and sends nothing.
  uitest::Click(uitest::FindPath(std::string(kPanel) + "/btn_product"));
  EXPECT_EQ(toastCount("请添加原材料！"), 1u);
  settle();
  EXPECT_EQ(web.count("/invoke/gang/gang_produce"), 0u);
}

TEST_F(FamilyProductTest, ASecondTapMovesAMaterialAndAFirstTapIsForgottenWhenTheCellShowsAnother) {
  ASSERT_NO_FATAL_FAILURE(open(12));
  tap(source(0));
  EXPECT_TRUE(panel()->techProductDataList.empty()) << "a single tap moves nothing";
  tap(source(1));  // another cell between does not disarm the first
  tap(source(0));
  // The first cell was tapped, then another, then the first again, and that completes the pair.
  // Material 1 leaves the list, and the rest move up by one cell.
  EXPECT_EQ(ids(panel()->techProductDataList), std::vector<int32_t>{1});
  EXPECT_EQ(tech(0)->itemData->item_id, 1);
  // The second cell, armed before, now shows material 3: its first tap was for material 2.
  EXPECT_EQ(source(0)->itemData->item_id, 2);
  EXPECT_EQ(source(1)->itemData->item_id, 3);
  tap(source(1));
  EXPECT_EQ(ids(panel()->techProductDataList), std::vector<int32_t>{1}) << "not moved by a stale first tap";
  tap(source(1));
  EXPECT_EQ(ids(panel()->techProductDataList), (std::vector<int32_t>{1, 3}));

  // Back to the end of the materials.
  tap(tech(0));
  tap(tech(0));
  EXPECT_EQ(ids(panel()->techProductDataList), std::vector<int32_t>{3});
  // A returned material is appended and does not go back to its old place.
  EXPECT_EQ(panel()->sourceProductDataList.back()->item_id, 1);

  // Eight at most: a ninth is refused as the row is full.
  for (int i = 0; i < 7; ++i) moveFirst();
  EXPECT_EQ(panel()->techProductDataList.size(), 8u);
  const auto before = ids(panel()->sourceProductDataList);
  moveFirst();
  EXPECT_EQ(toastCount("生产栏已满，最多放入8种材料！"), 1u);
  EXPECT_EQ(panel()->techProductDataList.size(), 8u);
  EXPECT_EQ(ids(panel()->sourceProductDataList), before);
}

TEST_F(FamilyProductTest, ARunLocksTheRowsCountsDownAndThenLetsTheProductsBeExtracted) {
  // Ids with gaps show that the request sends item ids and not positions. Three go into the row,
  // and 21 stays behind for the attempt to add one during the run.
  ASSERT_NO_FATAL_FAILURE(open(materialsOf({12, 15, 20, 21}), workshop(0, 0, 0)));
  for (int i = 0; i < 3; ++i) moveFirst();
  EXPECT_TRUE(uitest::FindPath(std::string(kPanel) + "/btn_product")->activeSelf());
  EXPECT_FALSE(panel()->btn_refine->interactable());

  web.answer("/invoke/gang/gang_produce", R"({"count":1,"max_count":4,"time":90})");
  // Holds the answer back so that the second press falls while the first request is still open;
  // answered at once, the two presses might not overlap.
  web.stall("/invoke/gang/gang_produce");
  uitest::Click(uitest::FindPath(std::string(kPanel) + "/btn_product"));
  uitest::Click(uitest::FindPath(std::string(kPanel) + "/btn_product"));
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/gang/gang_produce") == 1; }));
  settle();
  web.release();
  ASSERT_TRUE(runUntilAnswered([&] { return panel()->running(); }));
  EXPECT_EQ(web.count("/invoke/gang/gang_produce"), 1u) << "not sent again while the first ran";
  // The ids are joined by commas in the order of the row.
  EXPECT_EQ(formOf("/invoke/gang/gang_produce"),
            (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"items", "12,15,20"}}));
  engine.stepFrames(2);
  EXPECT_FALSE(uitest::FindPath(std::string(kPanel) + "/btn_product")->activeSelf());
  EXPECT_TRUE(panel()->progress->gameObject().activeSelf());
  // One of four is done: 1 / 4 = 0.25.
  EXPECT_FLOAT_EQ(panel()->progress->value(), 0.25f);
  // The remaining time is cut down to whole seconds, so shortly after the start 90 already reads
  // 89, and 45 seconds later it reads 44.
  EXPECT_EQ(uitest::Read(std::string(kPanel) + "/timeText"), "89");

  // Locked both ways while it runs.
  const auto source = ids(panel()->sourceProductDataList);
  moveFirst();
  tap(tech(0));
  tap(tech(0));
  // Two taps make one attempt, so adding one material and removing another give two toasts.
  EXPECT_EQ(toastCount("生产中，不能进行添加删除操作！"), 2u);
  EXPECT_EQ(ids(panel()->sourceProductDataList), source);
  EXPECT_EQ(ids(panel()->techProductDataList), (std::vector<int32_t>{12, 15, 20}));

  engine.advance(45);
  EXPECT_EQ(uitest::Read(std::string(kPanel) + "/timeText"), "44");
  EXPECT_FALSE(panel()->btn_refine->interactable());
  // 45 and 46 make 91 seconds, just past the 90 of the run: the countdown hides and extracting
  // becomes possible.
  engine.advance(46);
  EXPECT_FALSE(panel()->timeText->gameObject().activeSelf());
  EXPECT_TRUE(panel()->btn_refine->interactable());

  web.answer("/invoke/gang/gang_extract",
             Json{{"count", 0}, {"max_count", 0}, {"time", 0}, {"new_tech_list", {entry(90, "cp1", 2), entry(91, "cp2")}}}.dump());
  // Seventeen items instead of the four at the start make it visible that the list was really
  // loaded again.
  web.answer("/invoke/gang/get_items", materials(17).dump());
  web.answer("/invoke/gang/gang_tech", workshop(0, 0, 0).dump());
  uitest::Click(uitest::FindPath(std::string(kPanel) + "/btn_refine"));
  ASSERT_TRUE(waitForWeb("/invoke/gang/gang_extract"));
  ASSERT_NE(FamilyGetProduct::Instance.get(), nullptr);
  EXPECT_EQ(uitest::Read("Canvas/FamilyGetProductPanel(Clone)/ProductView/Viewport/Content/ProductItem0/name_text"), "材料90");
  EXPECT_EQ(uitest::Read("Canvas/FamilyGetProductPanel(Clone)/ProductView/Viewport/Content/ProductItem1/name_text"), "材料91");
  // Taken while the popup is open, so that the reload is tied to closing it.
  const size_t loads = web.count("/invoke/gang/get_items");
  uitest::Click(uitest::FindPath("Canvas/FamilyGetProductPanel(Clone)/BtnClose"));
  ASSERT_TRUE(waitForWeb("/invoke/gang/get_items", loads + 1));
  ASSERT_TRUE(waitForWeb("/invoke/gang/gang_tech", 2));
  EXPECT_TRUE(panel()->techProductDataList.empty());
  EXPECT_EQ(panel()->sourceProductDataList.size(), 17u);
  EXPECT_FALSE(panel()->running());
}

TEST_F(FamilyProductTest, AnExtractWithoutProductsOpensNoPopup) {
  // Starts from a finished run, 4 of 4 with no time left and a material still in the row, so
  // extracting is possible as soon as the panel opens.
  ASSERT_NO_FATAL_FAILURE(open(3, workshop(4, 4, 0, Json::array({entry(7, "cl7")}))));
  engine.stepFrames(2);
  EXPECT_TRUE(panel()->btn_refine->interactable());
  EXPECT_EQ(tech(0)->itemData->item_id, 7);
  // The answer has no new_tech_list at all, which must be taken as no products; the counters still
  // return to zero.
  web.answer("/invoke/gang/gang_extract", R"({"count":0,"max_count":0,"time":0})");
  uitest::Click(uitest::FindPath(std::string(kPanel) + "/btn_refine"));
  ASSERT_TRUE(waitForWeb("/invoke/gang/gang_extract"));
  EXPECT_EQ(FamilyGetProduct::Instance.get(), nullptr);
  EXPECT_FALSE(panel()->running());
}

}  // namespace
}  // namespace lumivale
