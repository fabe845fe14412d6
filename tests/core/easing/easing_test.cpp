/*
 * Checks the easing curves by value and then the drive built on them. One table pairs a curve and
 * a position with the expected result, and a loop over the kinds 0 to 9 pins both ends. The second
 * test covers the forms that take time, start, change and duration, and the drive, which turns a
 * time into a value between its own start and end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/easing/ease_action.h"
#include "core/easing/ease_ainmation_drive.h"

namespace lumivale::EsayAnimation {
namespace {

struct CurveCase {
  EaseActionMethod kind;
  float x;
  float expected;
};

TEST(EasingTest, CurveValues) {
  using K = EaseActionMethod;
  // The four BounceEaseOut inputs each land in a different piece of that curve, as the offsets in
  // their formulas show. Kind 42 names no curve and gives its input back.
  const std::vector<CurveCase> cases = {
      {K::Linear, 0.3f, 0.3f},
      {K::SineEaseIn, 0.5f, 1 - std::cos(0.25f * 3.14159265f)},
      {K::SineEaseOut, 0.5f, std::sin(0.25f * 3.14159265f)},
      {K::SineEaseInOut, 0.25f, 0.3536f},
      {K::SineEaseInOut, 0.5f, 0.5f},
      {K::SineEaseInOut, 0.75f, 1 - 0.5f * std::cos(0.25f * 3.14159265f)},
      {K::BackEaseOut, 0.5f, 1.0877f},
      {K::BackEaseIn, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
      {K::BounceEaseOut, 0.2f, 7.5625f * 0.04f},
      {K::BounceEaseOut, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
      {K::BounceEaseOut, 0.8f, 7.5625f * (0.8f - 2.25f / 2.75f) * (0.8f - 2.25f / 2.75f) + 0.9375f},
      {K::BounceEaseOut, 0.95f, 7.5625f * (0.95f - 2.625f / 2.75f) * (0.95f - 2.625f / 2.75f) + 0.984375f},
      {K::CubicEaseIn, 0.5f, 0.125f},
      {K::CubicEaseOut, 0.5f, 0.875f},
      {K::CubicEaseInOut, 0.25f, 0.0625f},
      {K::CubicEaseInOut, 0.75f, 0.9375f},
      {static_cast<K>(42), 0.7f, 0.7f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    SCOPED_TRACE(c.x);
    // The tolerance allows for expected values written to four places, such as 0.3536 for 0.35355.
    EXPECT_NEAR(EaseAction::GetEaseAction(c.kind, c.x), c.expected, 5e-5);
  }
  // Every curve runs from 0 to 1.
  for (int k = 0; k <= 9; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(EaseAction::GetEaseAction(K(k), 0), 0, 1e-6);
    EXPECT_NEAR(EaseAction::GetEaseAction(K(k), 1), 1, 1e-5);
  }
}

TEST(EasingTest, SpanFormsAndTheDrive) {
  // Time 1 of 2 is half way, and 0.5 cubed is 0.125, so the result is 10 + 8 * 0.125 = 11.
  EXPECT_NEAR(EaseAction::CubicEaseIn(1, 10, 8, 2), 10 + 8 * 0.125f, 1e-5);
  EXPECT_NEAR(EaseAction::BackEaseOut(0.5f, 0, 1, 1), 1.0877f, 5e-5);
  EXPECT_FLOAT_EQ(EaseAction::Linear(3, 1, 2, 0), 3);  // no duration: at the end

  const EaseAinmationDrive drive(1, 0, 1, EaseActionMethod::CubicEaseIn);
  EXPECT_FLOAT_EQ(drive.getProgress(0.5f), 0.125f);
  // Times outside the duration are held at the nearer end.
  EXPECT_FLOAT_EQ(drive.getProgress(-3), 0);
  EXPECT_FLOAT_EQ(drive.getProgress(7), 1);
  EXPECT_EQ(drive.getProgressForVector3(0.5f), glm::vec3(0.125f));
  EXPECT_EQ(drive.startVector, glm::vec3(0));
  EXPECT_EQ(drive.overVector, glm::vec3(1));

  // Half of the duration covers half of the way from 0.5 to 1, which is 0.75.
  const EaseAinmationDrive partial(2, 0.5f, 1, EaseActionMethod::Linear);
  EXPECT_FLOAT_EQ(partial.getProgress(1), 0.75f);
}

}  // namespace
}  // namespace lumivale::EsayAnimation
