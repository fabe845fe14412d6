/*
 * Hashes the key into one colour and encodes a 16 by 16 square of it; the result is empty when
 * encoding fails.
 */
#include "swatch.h"

#include <functional>

#include "platform/image_codec.h"

namespace lumivale::sandbox {

std::optional<std::string> SwatchPng(std::string_view key) {
  const size_t shade = std::hash<std::string_view>{}(key);
  platform::Image picture{16, 16, {}};
  // Seven hash bits plus 64 keep each channel within 64 to 191.
  for (int i = 0; i < 16 * 16; ++i)
    picture.rgba.insert(picture.rgba.end(), {static_cast<uint8_t>(64 + (shade & 127)), static_cast<uint8_t>(64 + ((shade >> 8) & 127)),
                                             static_cast<uint8_t>(64 + ((shade >> 16) & 127)), 255});
  auto png = platform::encodePng(picture);
  if (!png) return std::nullopt;
  return std::string(png->begin(), png->end());
}

}  // namespace lumivale::sandbox
