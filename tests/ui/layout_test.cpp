/*
 * Checks rectangle geometry under a 1080 x 1920 canvas, sibling reordering and horizontal layout,
 * with expected values written as sums from the canvas size. Each test gets a new engine and
 * canvas, hangs objects under the canvas root and reads their rectangles back. Geometry is read
 * straight after a setter, with no frame stepped. Layout groups differ: their children are read
 * only after a forced rebuild or an engine step.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/transform.h"
#include "ui/canvas.h"
#include "ui/horizontal_layout_group.h"
#include "ui/layout_rebuilder.h"
#include "ui/rect_transform.h"
#include "ui/sibling_order.h"
#include "ui/widgets.h"
#include "support/ui_driver.h"

namespace lumivale::ui {
namespace {

// x and y are the lower-left corner, with y growing upwards. The checks are non-fatal, so one
// wrong rectangle reports all its wrong sides.
void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.width, w);
  EXPECT_FLOAT_EQ(r.height, h);
}

class LayoutTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order, so the engine exists by the time Canvas::Create runs.
  engine::Engine engine;
  Canvas* canvas = Canvas::Create({1080, 1920});
  engine::GameObject* root() { return &canvas->gameObject(); }
};

TEST_F(LayoutTest, CanvasWorldSpaceIsScreenPixels) {
  expectRect(RectTransform::Of(*root()).worldRect(), 0, 0, 1080, 1920);
  auto* box = Widgets::Object(root(), "Box", {100, 50}, {10, 20});
  // Centred anchors: the box's centre sits 10 right and 20 up from the screen centre.
  expectRect(RectTransform::Of(*box).worldRect(), 540 + 10 - 50, 960 + 20 - 25, 100, 50);
}

TEST_F(LayoutTest, AnchorsPivotAndOffsets) {
  auto* go = Widgets::Object(root(), "TopBar");
  RectTransform& rt = RectTransform::Of(*go);
  rt.setAnchors({0, 1}, {1, 1});
  rt.setPivot({0.5f, 1});
  // With anchors spanning the full width, the size delta is added to the span: 1080 - 20 = 1060
  // wide. The vertical anchors coincide, so 100 is the height itself.
  rt.setSizeDelta({-20, 100});
  rt.setAnchoredPosition({0, -5});
  // rect() is measured from the pivot, here the middle of the top edge, so x starts at -1060 / 2
  // and y at -100.
  expectRect(rt.rect(), -530, -100, 1060, 100);
  expectRect(rt.worldRect(), 10, 1920 - 105, 1060, 100);
  EXPECT_EQ(rt.offsetMin(), glm::vec2(10, -105));
  EXPECT_EQ(rt.offsetMax(), glm::vec2(-10, -5));

  rt.setOffsetMin({0, -200});
  rt.setOffsetMax({0, 0});
  expectRect(rt.worldRect(), 0, 1720, 1080, 200);
  // The anchors still span 1080, yet 500 is the resulting width, not an amount added to the span.
  rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
  EXPECT_FLOAT_EQ(rt.size().x, 500);
}

TEST_F(LayoutTest, ChildrenKeepAnchoredLayoutWhenTheCanvasResizes) {
  auto* stretched = Widgets::Object(root(), "Full");
  RectTransform::Of(*stretched).Stretch();
  auto* corner = Widgets::Object(stretched, "Corner", {40, 40});
  RectTransform& c = RectTransform::Of(*corner);
  c.setAnchors({1, 1}, {1, 1});
  c.setPivot({1, 1});
  c.setAnchoredPosition({-8, -8});
  expectRect(c.worldRect(), 1080 - 48, 1920 - 48, 40, 40);

  canvas->setSize({720, 1280});
  expectRect(RectTransform::Of(*stretched).worldRect(), 0, 0, 720, 1280);
  EXPECT_EQ(c.anchoredPosition(), glm::vec2(-8, -8));
  expectRect(c.worldRect(), 720 - 48, 1280 - 48, 40, 40);
}

TEST_F(LayoutTest, SetParentWithoutWorldPositionKeepsTheAnchoredLayout) {
  // Built as a root, then put under the canvas: anchored to the top, it lands at the top.
  auto* panel = Widgets::Object(nullptr, "Panel", {300, 100});
  RectTransform& rt = RectTransform::Of(*panel);
  rt.setAnchors({0.5f, 1}, {0.5f, 1});
  rt.setPivot({0.5f, 1});
  rt.setAnchoredPosition({0, -50});
  rt.SetParent(root(), false);
  EXPECT_EQ(rt.anchoredPosition(), glm::vec2(0, -50));
  expectRect(rt.worldRect(), 390, 1920 - 150, 300, 100);
}

TEST_F(LayoutTest, ScreenPointsMeetRotatedAndScaledRectangles) {
  auto* go = Widgets::Object(root(), "Turned", {200, 100});
  RectTransform& rt = RectTransform::Of(*go);
  go->transform().setLocalEulerAngles({0, 0, 90});
  // After the quarter turn local x points up the screen, and the scale doubles it: 150 pixels
  // above the centre is 75 local units. The half-length on screen is 200, so 190 is inside; the
  // half-height is 100, so 150 sideways is outside.
  go->transform().setLocalScale({2, 2, 1});
  glm::vec2 local;
  ASSERT_TRUE(rt.ScreenPointToLocalPoint({540, 960 + 150}, nullptr, local));
  EXPECT_NEAR(local.x, 75, 1e-3);
  EXPECT_NEAR(local.y, 0, 1e-3);
  EXPECT_TRUE(rt.ContainsScreenPoint({540, 960 + 190}));
  EXPECT_FALSE(rt.ContainsScreenPoint({540 + 150, 960}));
  // Edge-on to the screen: no point of the screen lies on it.
  go->transform().setLocalEulerAngles({0, 90, 0});
  EXPECT_FALSE(rt.ScreenPointToLocalPoint({540, 960}, nullptr, local));
}

TEST_F(LayoutTest, SiblingOrderMovesWithoutLifecycleNoise) {
  auto* a = Widgets::Object(root(), "A");
  auto* b = Widgets::Object(root(), "B");
  auto* c = Widgets::Object(root(), "C");
  // The order goes from A B C to B C A, back to A B C, and then to A C B.
  SiblingOrder::SetAsLastSibling(*a);
  EXPECT_EQ(SiblingOrder::GetSiblingIndex(*a), 2);
  SiblingOrder::SetSiblingIndex(*a, 0);
  EXPECT_EQ(root()->child(0), a);
  EXPECT_EQ(root()->child(1), b);
  EXPECT_EQ(root()->child(2), c);
  SiblingOrder::SetSiblingIndex(*c, 1);
  EXPECT_EQ(root()->child(1), c);

  // Under a hidden parent the moved child must not wake up on the way.
  struct Counter : engine::Behaviour {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
  };
  // B must be hidden before the counter is added, or the counter would already have been enabled
  // once.
  b->SetActive(false);
  auto* x = Widgets::Object(b, "X");
  Widgets::Object(b, "Y");
  auto* counter = x->AddComponent<Counter>();
  SiblingOrder::SetAsLastSibling(*x);
  EXPECT_EQ(b->child(1), x);
  EXPECT_EQ(counter->enables, 0);
  EXPECT_EQ(counter->disables, 0);
  EXPECT_TRUE(x->activeSelf());
}

TEST_F(LayoutTest, HorizontalLayoutLinesActiveChildrenUp) {
  auto* row = Widgets::Object(root(), "Row", {400, 60});
  auto* group = row->AddComponent<HorizontalLayoutGroup>();
  group->padding = {10, 10, 5, 5};
  group->spacing = 4;
  auto* a = Widgets::Object(row, "A", {50, 20});
  auto* hidden = Widgets::Object(row, "Hidden", {999, 20});
  // An inactive child adds neither its 999 width nor a gap, so B starts 50 + 4 after A.
  hidden->SetActive(false);
  auto* b = Widgets::Object(row, "B", {30, 40});
  LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(*row));
  EXPECT_FLOAT_EQ(group->preferredWidth(), 10 + 50 + 4 + 30 + 10);
  expectRect(RectTransform::Of(*a).worldRect(), 540 - 200 + 10, 960 + 30 - 5 - 20, 50, 20);
  expectRect(RectTransform::Of(*b).worldRect(), 540 - 200 + 10 + 54, 960 + 30 - 5 - 40, 30, 40);

  // The block is 50 + 4 + 30 = 84 wide, so centred it starts 42 left of the middle.
  group->childAlignment = TextAnchor::MiddleCenter;
  engine.step(1.0 / 60);  // laid out late in the frame
  expectRect(RectTransform::Of(*a).worldRect(), 540 - 42, 960 - 10, 50, 20);
}

}  // namespace
}  // namespace lumivale::ui
