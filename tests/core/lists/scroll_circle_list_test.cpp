/*
 * Checks a carousel that lays its cells out on an ellipse, scales them by how near the front they
 * are, and turns by itself or by dragging. Adding, inserting or removing a cell changes
 * mDeltaAngle, the even share of the full circle, and the cells are placed from that share plus
 * mRotateAngle. Dragging and the automatic turn both change mRotateAngle, and the automatic turn
 * waits while a drag is on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/lists/circle_list.h"
#include "engine/engine.h"
#include "engine/transform.h"
#include "support/ui_driver.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class CircleListTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  uitest::UiScene scene = uitest::UiScene::Make({1080, 1920});
  CircleList* list = [this] {
    auto* go = ui::Widgets::Object(&scene.canvas->gameObject(), "Turntable", {1000, 1000});
    auto* l = go->AddComponent<CircleList>();
    // Automatic turning is off by default here, so that frames do not shift the angles that the
    // tests compare.
    l->IsAutoMove = false;
    return l;
  }();
  std::vector<ui::RectTransform*> cells;
  // The cells are created without a parent, and AddItem is what puts them under the list.
  void addFour() {
    for (int i = 0; i < 4; ++i) {
      auto* cell = ui::Widgets::MakeImage(nullptr, "Cell" + std::to_string(i), {80, 80});
      cells.push_back(&cell->rectTransform());
      list->AddItem(cells.back());
    }
  }
};

TEST_F(CircleListTest, FourCellsSitAtTheirCrowdedAnglesAndScales) {
  addFour();
  EXPECT_FLOAT_EQ(list->mDeltaAngle, kPi / 2);
  // The even angles 0, 0.5, 1 and 1.5 pi are crowded towards the back at angle 0, so 0.5 becomes
  // 0.3 and 1.5 becomes 1.7.
  const float crowded[4] = {0, 0.3f * kPi, kPi, 1.7f * kPi};
  // The scale grows evenly from 0.2 at the back to 1 at the front: 0.3 of the way gives 0.2 + 0.8
  // * 0.3 = 0.44.
  const float scales[4] = {0.2f, 0.44f, 1.0f, 0.44f};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(cells[size_t(k)]->gameObject().parent(), &list->gameObject());
    const glm::vec2 p = cells[size_t(k)]->anchoredPosition();
    EXPECT_NEAR(p.x, 500 * std::sin(crowded[k]), 1e-2);
    EXPECT_NEAR(p.y, 500 * std::cos(crowded[k]), 1e-2);
    EXPECT_NEAR(cells[size_t(k)]->transform().localScale().x, scales[k], 1e-5);
  }
  // Drawn smallest first: the front cell is the last child.
  engine::GameObject& self = list->gameObject();
  EXPECT_EQ(self.child(0), &cells[0]->gameObject());
  EXPECT_EQ(self.child(3), &cells[2]->gameObject());

  // A tilted ellipse turns the positions with it.
  list->OriginalRotation = kPi / 2;
  // The new rotation shows after a fresh layout. A quarter turn takes the back cell from (0, 500)
  // to (500, 0).
  list->SetPosiztionByDistance();
  EXPECT_NEAR(cells[0]->anchoredPosition().x, 500, 1e-2);
  EXPECT_NEAR(cells[0]->anchoredPosition().y, 0, 1e-2);
}

TEST_F(CircleListTest, TurningWrapsAndFollowsRealTime) {
  addFour();
  // The angle is kept within one full turn: -0.5 becomes 2 pi - 0.5, and adding 0.75 passes the
  // full turn and leaves 0.25.
  EXPECT_NEAR(list->AddToRotateAngle(-0.5f), 2 * kPi - 0.5f, 1e-5);
  EXPECT_NEAR(list->AddToRotateAngle(0.75f), 0.25f, 1e-5);
  list->AddToRotateAngle(-0.25f);

  list->IsAutoMove = true;
  engine.setTimeScale(0.5);
  engine.stepFrames(180);  // three seconds of real time
  // Three real seconds turn it back by 0.9, which is 0.3 a second. Game time at half speed would
  // give 0.45.
  EXPECT_NEAR(list->mRotateAngle, 2 * kPi - 0.9f, 1e-4);
  // The cell that was in front has moved on: the next one is drawn on top now.
  EXPECT_EQ(list->gameObject().child(3), &cells[3]->gameObject());
  // Before crowding, cell 3 is at 4.71 - 0.9 = 3.81, 0.67 from the front at pi, while cell 2 at
  // 2.24 is 0.9 away.
  const ui::RectTransform* front = nullptr;
  for (auto* c : cells)
    if (!front || c->transform().localScale().x > front->transform().localScale().x) front = c;
  EXPECT_EQ(list->gameObject().child(3), &front->gameObject());
}

TEST_F(CircleListTest, DraggingTurnsAlongTheEllipseAndHoldsTheAutoTurn) {
  addFour();
  list->IsAutoMove = true;
  // The back cell sits at the top: (540, 960 + 500) on the screen.
  scene.events->PointerDown({540, 1460});
  EXPECT_TRUE(list->mIsDragging);
  scene.events->PointerMove({560, 1460});  // past the drag threshold
  // Taken after the threshold move, so that the expected turn covers the next 100 units alone.
  const float before = list->mRotateAngle;
  scene.events->PointerMove({660, 1460});
  // The movement along the tangent at the pointer: v = (120, 500) from the centre.
  const glm::vec2 tangent = glm::normalize(glm::vec2(500, -120));
  // About 97.2 of the 100 units lie along the tangent, which gives a turn of roughly 0.146.
  const float turned = glm::dot(glm::vec2(100, 0), tangent) * 0.3f * 0.005f;
  EXPECT_NEAR(list->mRotateAngle, before + turned, 1e-5);
  // Half a second of automatic turning would take off 0.15, far more than the tolerance.
  engine.stepFrames(30);
  EXPECT_NEAR(list->mRotateAngle, before + turned, 1e-5);  // no turning by itself meanwhile
  scene.events->PointerUp({660, 1460});
  EXPECT_FALSE(list->mIsDragging);
  engine.stepFrames(1);
  EXPECT_LT(list->mRotateAngle, before + turned);
}

TEST_F(CircleListTest, InsertRemoveAndTheEmptyCarousel) {
  addFour();
  auto* extra = ui::Widgets::MakeImage(nullptr, "Extra", {80, 80});
  list->InsertItem(1, &extra->rectTransform());
  ASSERT_EQ(list->ItemTransformList().size(), 5u);
  EXPECT_EQ(list->ItemTransformList()[1].get(), &extra->rectTransform());
  EXPECT_FLOAT_EQ(list->mDeltaAngle, 2 * kPi / 5);

  for (auto* c : cells) list->RemoveItem(c);
  list->RemoveItem(&extra->rectTransform());
  EXPECT_TRUE(list->ItemTransformList().empty());
  // With no cells left the share is set to 0 and not divided by zero.
  EXPECT_FLOAT_EQ(list->mDeltaAngle, 0);
  list->SetPosiztionByDistance();  // nothing to lay out
  engine.step(1.0 / 60);
  EXPECT_EQ(list->gameObject().childCount(), 0u);

  std::vector<ui::RectTransform*> batch;
  for (int i = 0; i < 3; ++i) batch.push_back(&ui::Widgets::MakeImage(nullptr, "B" + std::to_string(i))->rectTransform());
  list->BatchAddItem(batch);
  EXPECT_FLOAT_EQ(list->mDeltaAngle, 2 * kPi / 3);
  EXPECT_NEAR(batch[0]->transform().localScale().x, 0.2f, 1e-5);
}

}  // namespace
}  // namespace lumivale
