// Automatic layout: grids, vertical lists, fitters and layout elements, laid out once a frame
// after a change and not again until the next one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/transform.h"
#include "support/ui_driver.h"
#include "ui/content_size_fitter.h"
#include "ui/grid_layout_group.h"
#include "ui/layout_element.h"
#include "ui/layout_utility.h"
#include "ui/layout_rebuilder.h"
#include "ui/rect_transform.h"
#include "ui/sibling_order.h"
#include "ui/text.h"
#include "ui/vertical_layout_group.h"
#include "ui/widgets.h"

namespace lumivale::ui {
namespace {

class LayoutGroupTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  Canvas* canvas = Canvas::Create({1080, 1920});
  engine::GameObject* root() { return &canvas->gameObject(); }
  void frames(int n = 1) { engine.stepFrames(n); }
};

// Upper-left corner of a rectangle, in screen pixels.
glm::vec2 topLeft(const engine::GameObject& go) {
  const Rect r = RectTransform::Of(const_cast<engine::GameObject&>(go)).worldRect();
  return {r.x, r.y + r.height};
}

// The bag's page: 35 cells of 100 x 100, 10 apart, inside a 5-pixel padding of an 800 x 600 grid
// centred on the screen (its upper-left corner at 140, 1260).
struct GridCase {
  const char* name;
  GridLayoutGroup::Corner corner;
  GridLayoutGroup::Axis axis;
  GridLayoutGroup::Constraint constraint;
  int constraintCount;
  // Cell index -> column and row it lands in.
  std::vector<std::array<int, 3>> cells;
};

TEST_F(LayoutGroupTest, GridPlacesCellsByCornerAxisAndConstraint) {
  using C = GridLayoutGroup::Corner;
  using A = GridLayoutGroup::Axis;
  using K = GridLayoutGroup::Constraint;
  const std::vector<GridCase> cases = {
      {"upper left, rows first, 7 columns", C::UpperLeft, A::Horizontal, K::FixedColumnCount, 7,
       {{0, 0, 0}, {1, 1, 0}, {6, 6, 0}, {7, 0, 1}, {34, 6, 4}}},
      {"upper right, rows first", C::UpperRight, A::Horizontal, K::FixedColumnCount, 7,
       {{0, 6, 0}, {1, 5, 0}, {7, 6, 1}, {34, 0, 4}}},
      {"lower left, rows first", C::LowerLeft, A::Horizontal, K::FixedColumnCount, 7,
       {{0, 0, 4}, {1, 1, 4}, {7, 0, 3}, {34, 6, 0}}},
      {"lower right, columns first", C::LowerRight, A::Vertical, K::FixedColumnCount, 7,
       {{0, 6, 4}, {1, 6, 3}, {5, 5, 4}, {34, 0, 0}}},
      {"upper left, columns first", C::UpperLeft, A::Vertical, K::FixedColumnCount, 7,
       {{0, 0, 0}, {1, 0, 1}, {4, 0, 4}, {5, 1, 0}, {34, 6, 4}}},
      {"five fixed rows give seven columns", C::UpperLeft, A::Horizontal, K::FixedRowCount, 5,
       {{6, 6, 0}, {7, 0, 1}, {34, 6, 4}}},
      {"as many columns as fit 790 pixels", C::UpperLeft, A::Horizontal, K::Flexible, 0,
       {{6, 6, 0}, {7, 0, 1}, {34, 6, 4}}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* page = Widgets::Object(root(), "Page", {800, 600});
    auto* grid = page->AddComponent<GridLayoutGroup>();
    grid->padding = {5, 5, 5, 5};
    grid->cellSize = {100, 100};
    grid->spacing = {10, 10};
    grid->startCorner = c.corner;
    grid->startAxis = c.axis;
    grid->constraint = c.constraint;
    grid->constraintCount = c.constraintCount;
    for (int i = 0; i < 35; ++i) Widgets::Object(page, "Cell" + std::to_string(i), {30, 30});
    frames();
    for (const auto& [index, column, row] : c.cells) {
      engine::GameObject* cell = page->child(size_t(index));
      EXPECT_EQ(RectTransform::Of(*cell).size(), glm::vec2(100, 100));
      EXPECT_EQ(topLeft(*cell), glm::vec2(140 + 5 + 110 * column, 1260 - 5 - 110 * row)) << "cell " << index;
    }
    EXPECT_FLOAT_EQ(grid->preferredHeight(), 5 + 5 * 110 - 10 + 5);
    engine::GameObject::Destroy(page);
    frames();
  }
}

TEST_F(LayoutGroupTest, GridReLaysOutOnceAfterEachChangeAndNotInBetween) {
  engine::GameObject* page = Widgets::Object(root(), "Page", {800, 600});
  auto* grid = page->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 100};
  grid->spacing = {10, 10};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 7;
  grid->childAlignment = TextAnchor::UpperCenter;  // the block of cells centred: 760 wide
  for (int i = 0; i < 34; ++i) Widgets::Object(page, "Cell" + std::to_string(i));
  frames();
  const long first = grid->layoutCount();
  EXPECT_GE(first, 1);
  frames(10);
  EXPECT_EQ(grid->layoutCount(), first);

  // A 35th cell: laid out in the next frame, once.
  engine::GameObject* added = Widgets::Object(page, "Cell34");
  frames(5);
  EXPECT_EQ(grid->layoutCount(), first + 1);
  EXPECT_EQ(topLeft(*added), glm::vec2(140 + 20 + 6 * 110, 1260 - 4 * 110));

  // Hiding the first cell moves every other one back a place.
  page->child(0)->SetActive(false);
  frames(5);
  EXPECT_EQ(grid->layoutCount(), first + 2);
  EXPECT_EQ(topLeft(*added), glm::vec2(140 + 20 + 5 * 110, 1260 - 4 * 110));

  // Moving the last cell to the front, a new cell size, and a text changing in a cell in one frame:
  // still one pass.
  SiblingOrder::SetAsFirstSibling(*added);
  grid->cellSize = {90, 90};
  Widgets::Label(page->child(5), "Count", "1");
  frames(5);
  EXPECT_EQ(grid->layoutCount(), first + 3);
  EXPECT_EQ(RectTransform::Of(*added).size(), glm::vec2(90, 90));
  EXPECT_EQ(topLeft(*added).y, 1260);

  // A change the layout does not see through the engine (a cell's own size) marks it too.
  RectTransform::Of(*page).setSizeDelta({700, 600});
  frames(5);
  EXPECT_EQ(grid->layoutCount(), first + 4);
  EXPECT_EQ(topLeft(*added).x, 190 + (700 - (7 * 90 + 6 * 10)) / 2);
}

TEST_F(LayoutGroupTest, VerticalListSizesRowsFromTheirLayoutElements) {
  engine::GameObject* list = Widgets::Object(root(), "List", {400, 1000});
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  group->padding = {10, 10, 20, 20};
  group->spacing = 5;
  group->childControlWidth = true;
  group->childControlHeight = true;
  group->childForceExpandWidth = true;  // rows ask for no width: they take the whole of it
  struct Row {
    float minH, preferredH, flexibleH;
  };
  const std::vector<Row> rows = {{50, 100, -1}, {-1, 80, 1}, {30, -1, 3}};
  std::vector<engine::GameObject*> objects;
  for (size_t i = 0; i < rows.size(); ++i) {
    engine::GameObject* row = Widgets::Object(list, "Row" + std::to_string(i), {10, 10});
    auto* e = row->AddComponent<LayoutElement>();
    e->setMinHeight(rows[i].minH);
    e->setPreferredHeight(rows[i].preferredH);
    e->setFlexibleHeight(rows[i].flexibleH);
    objects.push_back(row);
  }
  engine::GameObject* ignored = Widgets::Object(list, "Badge", {40, 40});
  ignored->AddComponent<LayoutElement>()->setIgnoreLayout(true);
  frames();
  // Preferred heights 100, 80, 30; 1000 - 40 padding - 10 spacing - 210 = 740 left for 4 shares.
  EXPECT_FLOAT_EQ(group->preferredHeight(), 20 + 100 + 5 + 80 + 5 + 30 + 20);
  EXPECT_FLOAT_EQ(group->flexibleHeight(), 4);
  const float heights[] = {100, 80 + 185, 30 + 555};
  float top = 960 + 500 - 20;
  for (size_t i = 0; i < objects.size(); ++i) {
    const Rect r = RectTransform::Of(*objects[i]).worldRect();
    EXPECT_FLOAT_EQ(r.height, heights[i]) << i;
    EXPECT_FLOAT_EQ(r.y + r.height, top) << i;
    EXPECT_FLOAT_EQ(r.width, 380);
    top -= heights[i] + 5;
  }
  EXPECT_EQ(RectTransform::Of(*ignored).size(), glm::vec2(40, 40));

  // Too little room: rows shrink from preferred towards minimum sizes, evenly (halfway here: the
  // minimums need 130, the preferred sizes 260).
  RectTransform::Of(*list).setSizeDelta({400, 195});
  frames();
  EXPECT_FLOAT_EQ(RectTransform::Of(*objects[0]).size().y, 75);
  EXPECT_FLOAT_EQ(RectTransform::Of(*objects[1]).size().y, 40);
  EXPECT_FLOAT_EQ(RectTransform::Of(*objects[2]).size().y, 30);

  // An element's higher priority outranks a text's own size; a disabled element has no say.
  Text* label = Widgets::Label(objects[0], "Label", "abc");
  label->setFontSize(20);
  label->setHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
  EXPECT_FLOAT_EQ(label->preferredWidth(), 30);
  auto* override = label->gameObject().AddComponent<LayoutElement>();
  override->setPreferredWidth(12);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(label->gameObject(), 0), 12);
  override->setEnabled(false);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(label->gameObject(), 0), 30);
}

TEST_F(LayoutGroupTest, ContentSizeFitterFollowsAGrowingList) {
  ScrollRect* scroll = Widgets::MakeScrollView(root(), "Scroll", {400, 300}, {400, 10});
  engine::GameObject* content = &scroll->content->gameObject();
  auto* group = content->AddComponent<VerticalLayoutGroup>();
  group->spacing = 10;
  auto* fitter = content->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 5; ++i) Widgets::Object(content, "Row" + std::to_string(i), {400, 50});
  frames();
  EXPECT_FLOAT_EQ(RectTransform::Of(*content).size().y, 5 * 50 + 4 * 10);
  // Pivoted at the top, it grows downwards: the first row stays at the top of the view.
  EXPECT_EQ(topLeft(*content->child(0)), topLeft(scroll->gameObject()));
  Widgets::Object(content, "Row5", {400, 50});
  frames();
  EXPECT_FLOAT_EQ(RectTransform::Of(*content).size().y, 6 * 50 + 5 * 10);
  fitter->verticalFit = ContentSizeFitter::FitMode::MinSize;
  frames();
  EXPECT_FLOAT_EQ(RectTransform::Of(*content).size().y, 6 * 50 + 5 * 10);  // fixed rows: min is preferred
  fitter->verticalFit = ContentSizeFitter::FitMode::Unconstrained;
  RectTransform::Of(*content).setSizeDelta({400, 77});
  frames();
  EXPECT_FLOAT_EQ(RectTransform::Of(*content).size().y, 77);
}

// A chat bubble: a 250-pixel text column inside a 12-pixel padding, as tall as its lines.
TEST_F(LayoutGroupTest, ChatBubbleWrapsALongLineAndGrowsWithIt) {
  engine::GameObject* bubble = Widgets::Object(root(), "Bubble", {274, 10});
  auto* group = bubble->AddComponent<VerticalLayoutGroup>();
  group->padding = {12, 12, 12, 12};
  group->childControlWidth = true;
  group->childControlHeight = true;
  bubble->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Text* text = Widgets::Label(bubble, "Word", "");
  text->setFontSize(20);
  text->setLineSpacing(1.2f);

  const std::string phrase = "大家好，hello world，明天见！";  // 20 characters
  std::string line;
  for (int i = 0; i < 10; ++i) line += phrase;
  text->setText(line);
  frames();
  const std::vector<std::string> expected = {
      "大家好，hello world，明天", "见！大家好，hello world，", "明天见！大家好，hello",
      "world，明天见！大家好，",   "hello world，明天见！大家", "好，hello world，明天见！",
  };
  std::vector<std::string> twice = expected;
  twice.insert(twice.end(), expected.begin(), expected.end());
  EXPECT_EQ(text->lines(), twice);
  EXPECT_FLOAT_EQ(RectTransform::Of(text->gameObject()).size().x, 250);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 12 * 24);
  EXPECT_FLOAT_EQ(RectTransform::Of(*bubble).size().y, 12 + 12 * 24 + 12);

  // A short reply shrinks it to one line.
  text->setText("好的");
  frames();
  EXPECT_FLOAT_EQ(RectTransform::Of(*bubble).size().y, 12 + 24 + 12);
}

}  // namespace
}  // namespace lumivale::ui
