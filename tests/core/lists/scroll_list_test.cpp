/*
 * Checks a scroller that shows a list of 500 entries with just enough row objects to cover the
 * view. Moving the content makes the scroll rect call OnValueChanged, and the scroller then hands
 * rows that left the view to the indices that came into it. A row logs its index when it is given
 * a new one by scrolling, so the captured log tells which rows were filled. Deleting an entry
 * destroys its row, moves the later ones up and shrinks the content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/lists/scroll_item.h"
#include "core/lists/scroller.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/transform.h"
#include "support/ui_driver.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

using engine::GameObject;

// Anchors and pivot are at the top left, so a row's position is its offset from the content's top
// left corner.
void buildRow(GameObject& root) {
  ui::RectTransform& rt = ui::RectTransform::Of(root);
  rt.setAnchors({0, 1}, {0, 1});
  rt.setPivot({0, 1});
  rt.setSizeDelta({400, 30});
  auto* item = root.AddComponent<ScrollItem>();
  item->indexText = ui::Widgets::Label(&root, "Index", "");
  item->delSelfBtn = ui::Widgets::MakeButton(&root, "Del", "删除", {60, 30}, {150, 0});
}

class ScrollerTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  uitest::UiScene scene = uitest::UiScene::Make({1080, 1920});
  // Must stand before the scroller, whose initialiser fetches this template by name.
  uitest::ScopedPrefab row{"Prefabs/ScrollItem", buildRow};
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&scene.canvas->gameObject(), "List", {400, 300}, {400.7f, 300});
  Scroller* scroller = [this] {
    auto* s = scroll->gameObject().AddComponent<Scroller>();
    s->content = scroll->content;
    s->itemPrefab = ui::Prefabs::Template("Prefabs/ScrollItem");
    // The scroller does not hear of scrolling without this listener.
    scroll->onValueChanged.AddListener([s](glm::vec2 p) { s->OnValueChanged(p); });
    return s;
  }();
  engine::LogCapture log;

  void frame() { engine.step(1.0 / 60); }
  // A positive y moves the content up and brings later rows into view. The frame lets the scroll
  // rect report the move.
  void scrollTo(float y) {
    scroll->content->setAnchoredPosition({0, y});
    frame();
  }
  // Reused rows are not kept in index order, so the indices are sorted before comparing. Empty
  // slots are skipped.
  std::vector<int> shown() const {
    std::vector<int> out;
    for (const auto& r : scroller->rowsInUse())
      if (r) out.push_back(r->Index());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<int> range(int from, int to) const {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
  }
  std::vector<std::string> loggedRows() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines())
      if (l.channel == engine::LogChannel::Log) out.push_back(l.text);
    return out;
  }
  ScrollItem* rowShowing(int index) const {
    for (const auto& r : scroller->rowsInUse())
      if (r && r->Index() == index) return r.get();
    return nullptr;
  }
};

TEST_F(ScrollerTest, StartLaysOutTheFirstRows) {
  frame();
  EXPECT_EQ(scroller->ItemTotalCount(), 500);
  // 500 rows of 30 and 499 gaps of 5 make 17495. The width of 400.7 is cut to 400.
  EXPECT_EQ(scroll->content->sizeDelta(), glm::vec2(400, 500 * 30 + 5 * 499));
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_TRUE(scroll->vertical);
  EXPECT_EQ(shown(), range(0, 8));
  EXPECT_EQ(loggedRows(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
  ScrollItem* fourth = rowShowing(3);
  ASSERT_NE(fourth, nullptr);
  // Each row takes 30 plus a gap of 5, so index 3 lies 105 below the top.
  EXPECT_EQ(fourth->transform().localPosition(), glm::vec3(0, -105, 0));
  // The copy's label is its own, not the template's.
  EXPECT_EQ(fourth->indexText->gameObject().parent(), &fourth->gameObject());
  EXPECT_EQ(uitest::Read(&fourth->indexText->gameObject()), "3");
  EXPECT_EQ(fourth->gameObject().parent(), &scroll->content->gameObject());
  EXPECT_EQ(fourth->gameObject().name(), "ScrollItem(Clone)");
}

TEST_F(ScrollerTest, RowsScrolledOutAreReused) {
  frame();
  log.clear();
  scrollTo(3 * 35);
  EXPECT_EQ(shown(), range(3, 11));
  // Rows 0 to 2 left the view and came back as 9 to 11. The other six kept their index and logged
  // nothing.
  EXPECT_EQ(loggedRows(), (std::vector<std::string>{"9", "10", "11"}));
  EXPECT_EQ(scroll->content->gameObject().childCount(), 9u);  // no new copies
  EXPECT_EQ(rowShowing(11)->transform().localPosition(), glm::vec3(0, -11 * 35, 0));
  EXPECT_EQ(uitest::Read(&rowShowing(11)->indexText->gameObject()), "11");

  // The same first row again, or an over-scroll above the start: nothing.
  log.clear();
  // 125 / 35 is still row 3 when rounded down, so there is nothing to refill.
  scrollTo(3 * 35 + 20);
  scrollTo(-20);
  EXPECT_TRUE(loggedRows().empty());
  EXPECT_EQ(shown(), range(3, 11));
}

TEST_F(ScrollerTest, DeletingShiftsTheRowsBelow) {
  frame();
  scrollTo(3 * 35);
  log.clear();

  // An index without a row in use is refused with an error, and the total stays as it was.
  scroller->DelSelfItem(0);  // outside the view
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "ERROR"));
  EXPECT_EQ(scroller->ItemTotalCount(), 500);
  EXPECT_EQ(shown(), range(3, 11));

  log.clear();
  engine::Ref<GameObject> deleted = &rowShowing(5)->gameObject();
  ASSERT_TRUE(uitest::Click(deleted->FindChild("Del")));
  // The deleted row's object is gone after this frame, which the check on the reference needs.
  frame();
  EXPECT_FALSE(deleted.alive());
  EXPECT_EQ(shown(), range(3, 11));
  // The old rows 6 to 11 become 5 to 10 without logging, and one new row is filled as 11.
  EXPECT_EQ(loggedRows(), (std::vector<std::string>{"11"}));
  EXPECT_EQ(rowShowing(5)->transform().localPosition(), glm::vec3(0, -5 * 35, 0));
  EXPECT_EQ(scroller->ItemTotalCount(), 499);
  EXPECT_FLOAT_EQ(scroll->content->sizeDelta().y, 499 * 30 + 5 * 498);
}

TEST_F(ScrollerTest, DeletingTheLastRowMakesNoNewOne) {
  frame();
  // The offset 17185 is just short of the content's end, 17495 - 300 = 17195, so the nine rows
  // shown are the last nine.
  scrollTo(491 * 35);
  EXPECT_EQ(shown(), range(491, 499));
  log.clear();
  scroller->DelSelfItem(499);
  EXPECT_TRUE(loggedRows().empty());
  // No entry follows the deleted one, so the view is left with eight rows.
  EXPECT_EQ(shown(), range(491, 498));
  EXPECT_EQ(scroller->ItemTotalCount(), 499);
}

TEST_F(ScrollerTest, HorizontalListsRunToTheRight) {
  // Set before the first frame, because that is when the list is laid out and the scroll rect's
  // axes are chosen.
  scroller->direction = Scroller::Direction::Horizontal;
  frame();
  EXPECT_TRUE(scroll->horizontal);
  EXPECT_FALSE(scroll->vertical);
  EXPECT_EQ(scroll->content->sizeDelta(), glm::vec2(500 * 400 + 5 * 499, 300));
  // Columns are 400 wide with a gap of 5, so index 2 starts at 2 * 405 = 810.
  EXPECT_EQ(scroller->GetPositionByIndex(2), glm::vec3(810, 0, 0));
  scroll->content->setAnchoredPosition({-810, 0});
  // The current index is worked out from the content's position when asked, before a frame has
  // run. Content moves left here, hence the negative x.
  EXPECT_EQ(scroller->GetCurIndex(), 2);
  frame();
  // The count of nine rows is the same as for the vertical list, although the view is only one row
  // wide.
  EXPECT_EQ(shown(), range(2, 10));
}

}  // namespace
}  // namespace lumivale
