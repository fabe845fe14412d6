#pragma once

#include <cstdint>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/result.h"

namespace lumivale::platform {

// A picture as 8-bit RGBA, rows top to bottom, no padding: rgba.size() == width * height * 4.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Downloaded pictures are untrusted: a header may claim any size. The limits are checked against
// the header before any pixel memory is taken.
struct ImageLimits {
  int maxWidth = 8192;
  int maxHeight = 8192;
  std::int64_t maxPixels = std::int64_t{4096} * 4096;
};

// Decodes a PNG or JPEG file (recognised by its signature; other formats are refused even where the
// decoder could read them, to keep the surface small). Garbage and truncated files fail.
Result<Image> decodeImage(ByteView file, const ImageLimits& limits = {});

Result<Bytes> encodePng(const Image& image);
// Quality 1 (smallest) to 100 (best); values outside are clamped. Alpha is dropped.
Result<Bytes> encodeJpeg(const Image& image, int quality);

// Scales to the given size with a filter suited to the direction (down or up), alpha-aware.
Result<Image> resizeImage(const Image& image, int width, int height, const ImageLimits& limits = {});

}  // namespace lumivale::platform
