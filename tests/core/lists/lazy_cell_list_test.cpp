#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/lists/lazy_cell_list.h"
#include "engine/engine.h"
#include "support/ui_driver.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

using engine::GameObject;

// Tells when its cell goes.
struct GoneRecorder : engine::Behaviour {
  std::vector<int>* gone = nullptr;
  int index = 0;
  void OnDestroy() override {
    if (gone) gone->push_back(index);
  }
};

class LazyCellListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.content = scroll->content;
    list.layout.cellsPerRow = 2;
    list.makeCell = [this](int i) {
      made.push_back(i);
      GameObject* cell = ui::Widgets::Object(&scroll->content->gameObject(), "Cell" + std::to_string(i), {400, 30});
      auto& rect = ui::RectTransform::Of(*cell);
      rect.setAnchors({0, 1}, {0, 1});
      rect.setPivot({0, 1});
      auto* recorder = cell->AddComponent<GoneRecorder>();
      recorder->gone = &gone;
      recorder->index = i;
      return cell;
    };
    scroll->onValueChanged.AddListener([this](glm::vec2) { list.fillVisible(); });
  }
  void scrollTo(float y) {
    scroll->content->setAnchoredPosition({0, y});
    engine.step(1.0 / 60);
  }
  std::vector<int> range(int from, int to) const {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
  }
  std::vector<int> madeSorted() const {
    std::vector<int> out = made;
    std::sort(out.begin(), out.end());
    return out;
  }

  // Before the engine: the cells tell of their end when the engine takes the scene down.
  std::vector<int> made, gone;
  engine::Engine engine;
  uitest::UiScene scene = uitest::UiScene::Make({1080, 1920});
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&scene.canvas->gameObject(), "List", {820, 160}, {820.6f, 160});
  LazyCellList list;
};

TEST_F(LazyCellListTest, CellsAreMadeForTheRowsInViewAndStayWhileScrolling) {
  list.show(40);
  EXPECT_EQ(made, range(0, 8));  // nine cells from the first row on
  EXPECT_EQ(list.firstRow(), 0);
  made.clear();
  scrollTo(105);  // three rows of 30 and their padding further down
  EXPECT_EQ(list.firstRow(), 3);
  EXPECT_EQ(madeSorted(), range(9, 14));  // 6 to 8 are there already
  scrollTo(0);
  EXPECT_EQ(madeSorted(), range(9, 14));  // nothing made again, nothing removed
  EXPECT_EQ(list.cellCount(), 15u);
  for (int i : {0, 7, 14}) ASSERT_NE(list.cell(i), nullptr);
  EXPECT_EQ(ui::RectTransform::Of(*list.cell(7)).anchoredPosition(), glm::vec2(405, -105));  // second of row 3
  EXPECT_EQ(list.cell(15), nullptr);
}

TEST_F(LazyCellListTest, EveryGoodIsReachableAndNoListIsNegativelyHigh) {
  struct Case {
    int cells, perRow;
    float height;
  } cases[] = {{0, 2, 0}, {1, 2, 30}, {2, 2, 30}, {5, 2, 100}, {7, 3, 100}, {9, 3, 100}, {10, 3, 135}};
  for (const auto& c : cases) {
    list.layout.cellsPerRow = c.perRow;
    list.show(c.cells);
    EXPECT_FLOAT_EQ(scroll->content->sizeDelta().y, c.height) << c.cells << " in rows of " << c.perRow;
    EXPECT_FLOAT_EQ(scroll->content->sizeDelta().x, 820) << "the width is cut to a whole number";
    list.clear();
  }
  // The last good of a long list gets its cell when the list is scrolled to its end.
  list.layout.cellsPerRow = 3;
  list.layout.itemShowCount = 15;
  list.show(31);
  scrollTo(scroll->content->sizeDelta().y - 30);
  EXPECT_NE(list.cell(30), nullptr);
  EXPECT_EQ(list.cell(31), nullptr);
}

TEST_F(LazyCellListTest, ClearingRemovesTheCellsLastMadeFirstAndAShortListMakesOnlyItsGoods) {
  list.show(3);
  EXPECT_EQ(made, range(0, 2));
  list.clear();
  EXPECT_EQ(list.cellCount(), 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.cell(i), nullptr);
  scrollTo(10);  // a scroll step before the next list makes nothing
  EXPECT_EQ(scroll->content->gameObject().childCount(), 0u);
  EXPECT_EQ(gone, (std::vector<int>{2, 1, 0}));
  // Shown again, the cells are made afresh.
  made.clear();
  list.show(3);
  EXPECT_EQ(made, range(0, 2));
  // A list pulled past its top shows its first row.
  scrollTo(-40);
  EXPECT_EQ(list.firstRow(), 0);
}

TEST_F(LazyCellListTest, ACellThatCannotBeMadeIsAskedForAgain) {
  bool refuse = true;
  list.makeCell = [&, make = list.makeCell](int i) { return refuse && i == 1 ? nullptr : make(i); };
  list.show(4);
  EXPECT_EQ(list.cell(1), nullptr);
  refuse = false;
  list.fillVisible();
  EXPECT_NE(list.cell(1), nullptr);
  EXPECT_EQ(list.cellCount(), 4u);
}

}  // namespace
}  // namespace lumivale
