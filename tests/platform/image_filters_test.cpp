#include <gtest/gtest.h>

#include "platform/image_filters.h"

namespace lumivale::platform {
namespace {

TEST(Dither, ErrorIsCarriedToTheNextPixelAndValuesBecomeFourBitSteps) {
  // 128/255 becomes 8/15 (136); its error, -0.031, lowers the next pixel (7/15, 119) by 7/16 of it.
  Image img{2, 1, {128, 128, 128, 255, 128, 128, 128, 255}};
  ASSERT_TRUE(ditherFloydSteinberg4(img));
  EXPECT_EQ(img.rgba, (std::vector<uint8_t>{136, 136, 136, 255, 119, 119, 119, 255}));
}

TEST(Dither, AGreyAreaKeepsItsMeanAndEveryValueIsAMultipleOf17) {
  constexpr int w = 32, h = 32;
  Image img{w, h, std::vector<uint8_t>(w * h * 4, 100)};
  ASSERT_TRUE(ditherFloydSteinberg4(img));
  double sum = 0;
  bool mixed = false;
  for (size_t i = 0; i < img.rgba.size(); ++i) {
    EXPECT_EQ(img.rgba[i] % 17, 0) << i;
    sum += img.rgba[i];
    mixed |= img.rgba[i] != img.rgba[0];
  }
  EXPECT_NEAR(sum / static_cast<double>(img.rgba.size()), 100.0, 2.0);
  EXPECT_TRUE(mixed) << "a level between two steps is spread as a pattern";
}

TEST(Dither, ErrorGoesToTheFollowingRowToo) {
  // A single column: all error goes below (5/16) since there is no pixel to the right.
  Image col{1, 2, {128, 0, 0, 0, 128, 0, 0, 0}};
  ASSERT_TRUE(ditherFloydSteinberg4(col));
  // 128 -> 136 (error -0.0314), below: 0.50196 - 0.0098 = 0.4922 -> 7/15 = 119.
  EXPECT_EQ(col.rgba[0], 136);
  EXPECT_EQ(col.rgba[4], 119);
  Image bad{2, 2, std::vector<uint8_t>(3)};
  EXPECT_FALSE(ditherFloydSteinberg4(bad));
  EXPECT_EQ(bad.rgba.size(), 3u);
}

}  // namespace
}  // namespace lumivale::platform
