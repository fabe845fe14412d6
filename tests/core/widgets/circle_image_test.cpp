// The round picture: its outline follows the rectangle, and only points inside the circle count.

#include <gtest/gtest.h>

#include "core/widgets/circle_image.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "ui/rect_transform.h"

namespace lumivale {
namespace {

TEST(CircleImageTest, TheCircleFillsItsRectangleAndLeavesTheCornersOut) {
  engine::Engine engine;
  engine::GameObject* go = engine::GameObject::Create("gangImg");
  ui::RectTransform::Of(*go).setSizeDelta({200, 100});
  auto* image = go->AddComponent<CircleImage>();
  // Four segments put the points a quarter turn apart, starting on the right. In a 200 by 100
  // rectangle the first is (100, 0) and the second (0, 50).
  image->segments = 4;
  const auto points = image->outline();
  ASSERT_EQ(points.size(), 4u);
  EXPECT_NEAR(points[0].x, 100, 1e-3);
  EXPECT_NEAR(points[0].y, 0, 1e-3);
  EXPECT_NEAR(points[1].x, 0, 1e-3);
  EXPECT_NEAR(points[1].y, 50, 1e-3);
  // Fewer than three points enclose no area, so one segment still gives three.
  image->segments = 1;
  EXPECT_EQ(image->outline().size(), 3u);

  EXPECT_TRUE(image->contains({0, 0}));
  EXPECT_TRUE(image->contains({99, 0}));
  // With half sizes 100 and 50 this is 0.81 + 0.64 = 1.45, which is more than 1 and so outside the
  // ellipse.
  EXPECT_FALSE(image->contains({90, 40})) << "a corner of the rectangle";
  EXPECT_FALSE(image->contains({0, 51}));
}

}  // namespace
}  // namespace lumivale
