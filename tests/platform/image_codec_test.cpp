/*
 * Runs encodePng, encodeJpeg, decodeImage and resizeImage on pictures built in memory. gradient()
 * makes pixels that depend on their position and solid() a flat colour; a case encodes or resizes
 * such a picture and compares the result, exactly for PNG and within a tolerance for JPEG and
 * resizing. The remaining cases hand over damaged, oversized or foreign data and expect a result
 * that tests false.
 */
#include "platform/image_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lumivale::platform {
namespace {

Image gradient(int w, int h) {
  Image image{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &image.rgba[(std::size_t(y) * w + x) * 4];
      // The max() keeps a picture one pixel wide from dividing by zero. With w = 37, x = 18 gives
      // 18 * 255 / 36 = 127 and the last column gives 255.
      p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1));
      p[2] = 128;
      // Alpha changes by column, so a PNG path that lost it would fail the comparison. Beyond x =
      // 255 the cast wraps: column 256 is 255 again.
      p[3] = static_cast<std::uint8_t>(255 - x);
    }
  }
  return image;
}

Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Image image{w, h, {}};
  for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
  return image;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixel) {
  const Image original = gradient(37, 21);
  auto png = encodePng(original);
  ASSERT_TRUE(png) << png.error();
  EXPECT_EQ((*png)[0], 0x89);
  auto decoded = decodeImage(*png);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->width, 37);
  EXPECT_EQ(decoded->height, 21);
  EXPECT_EQ(decoded->rgba, original.rgba);
}

TEST(ImageCodec, JpegIsCloseAndQualityChangesTheSize) {
  const Image original = gradient(480, 270);
  auto best = encodeJpeg(original, 95);
  auto small = encodeJpeg(original, 10);
  ASSERT_TRUE(best && small);
  EXPECT_EQ((*best)[0], 0xFF);
  EXPECT_EQ((*best)[1], 0xD8);
  EXPECT_LT(small->size(), best->size());

  auto decoded = decodeImage(*best);
  ASSERT_TRUE(decoded) << decoded.error();
  ASSERT_EQ(decoded->width, 480);
  ASSERT_EQ(decoded->height, 270);
  // Largest error over the colour channels. Alpha stays out of it because JPEG stores none: the
  // decoder must fill in 255 whatever the source held.
  long worst = 0;
  for (std::size_t i = 0; i < original.rgba.size(); i += 4) {
    for (int c = 0; c < 3; ++c) worst = std::max<long>(worst, std::labs(long(original.rgba[i + c]) - decoded->rgba[i + c]));
    EXPECT_EQ(decoded->rgba[i + 3], 255);
  }
  EXPECT_LT(worst, 24);
  EXPECT_TRUE(encodeJpeg(original, 500)) << "quality is clamped";
}

TEST(ImageCodec, ResizeKeepsASolidColour) {
  auto half = resizeImage(solid(64, 32, 200, 10, 90), 16, 8);
  ASSERT_TRUE(half) << half.error();
  EXPECT_EQ(half->width, 16);
  EXPECT_EQ(half->height, 8);
  ASSERT_EQ(half->rgba.size(), 16u * 8 * 4);
  for (std::size_t i = 0; i < half->rgba.size(); i += 4) {
    EXPECT_NEAR(half->rgba[i], 200, 1);
    EXPECT_NEAR(half->rgba[i + 1], 10, 1);
    EXPECT_NEAR(half->rgba[i + 2], 90, 1);
  }
  EXPECT_TRUE(resizeImage(solid(3, 3, 1, 2, 3), 300, 200));
  EXPECT_FALSE(resizeImage(solid(3, 3, 1, 2, 3), 0, 10));
  EXPECT_FALSE(resizeImage(solid(3, 3, 1, 2, 3), 100000, 10));
}

TEST(ImageCodec, ClaimedSizeIsCheckedBeforeDecoding) {
  Bytes png = encodePng(gradient(64, 64)).value();
  ImageLimits tight;
  tight.maxWidth = 32;
  EXPECT_FALSE(decodeImage(png, tight));
  tight = {};
  // The limits were reset first, so only the pixel count can refuse here: 64 * 64 = 4096 against
  // 4032, one row too many.
  tight.maxPixels = 64 * 63;
  EXPECT_FALSE(decodeImage(png, tight));

  // Headers claiming sizes the decoder itself would still take (and allocate for) before it found
  // the pixel data missing. The IHDR chunk follows the signature, its length and "IHDR".
  for (auto [w, h] : {std::pair{8193u, 16u}, std::pair{16u, 8193u}, std::pair{5000u, 5000u}}) {
    Bytes claimed = png;
    // Width sits at 8 + 4 + 4 = 16 and height at 20. The chunk's CRC is left stale, so the error
    // text has to show that the size caused the refusal. The first two sizes have one long side
    // but few pixels (8193 * 16 = 131088); the third has shorter sides and 25000000 pixels.
    storeBigEndian32(&claimed[16], w);
    storeBigEndian32(&claimed[20], h);
    auto refused = decodeImage(claimed);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("exceeds the size limit"), std::string::npos) << refused.error();
  }
}

TEST(ImageCodec, GarbageAndOtherFormatsFail) {
  const Bytes png = encodePng(gradient(16, 16)).value();
  const Bytes jpeg = encodeJpeg(gradient(16, 16), 80).value();
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"png signature only", Bytes(png.begin(), png.begin() + 8)},
      {"png cut in half", Bytes(png.begin(), png.begin() + png.size() / 2)},
      {"jpeg cut short", Bytes(jpeg.begin(), jpeg.begin() + 20)},
      {"gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
      {"bmp", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}},
      // A scrambled container header is no picture either.
      {"container", Bytes{0x00, 0x0A, 0xBC, 0xDE, 1, 2, 3, 4}},
  };
  for (const auto& [name, bytes] : cases) {
    auto decoded = decodeImage(bytes);
    EXPECT_FALSE(decoded) << name;
    EXPECT_FALSE(decoded.error().empty()) << name;
  }
}

TEST(ImageCodec, EncodersRefuseImagesThatDoNotMatchTheirSize) {
  Image wrong = gradient(8, 8);
  // Leaves 255 bytes where 8 * 8 * 4 = 256 are needed; code that went by width and height alone
  // would read past the end.
  wrong.rgba.pop_back();
  EXPECT_FALSE(encodePng(wrong));
  EXPECT_FALSE(encodeJpeg(wrong, 80));
  EXPECT_FALSE(resizeImage(wrong, 4, 4));
  EXPECT_FALSE(encodePng(Image{}));
}

}  // namespace
}  // namespace lumivale::platform
