#include "platform/image_filters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace lumivale::platform {

bool ditherFloydSteinberg4(Image& image) {
  if (image.width < 0 || image.height < 0) return false;
  const size_t w = static_cast<size_t>(image.width), h = static_cast<size_t>(image.height);
  if (image.rgba.size() != w * h * 4) return false;
  // Two rows of carried error per channel are enough: the current and the following one.
  std::vector<float> current((w + 2) * 4, 0.0f), next((w + 2) * 4, 0.0f);
  for (size_t y = 0; y < h; ++y) {
    std::fill(next.begin(), next.end(), 0.0f);
    for (size_t x = 0; x < w; ++x) {
      for (size_t c = 0; c < 4; ++c) {
        uint8_t& px = image.rgba[(y * w + x) * 4 + c];
        // Index x + 1 in the error rows, so x - 1 of the first pixel has a place.
        const float old = static_cast<float>(px) / 255.0f + current[(x + 1) * 4 + c];
        const float quant = std::min(1.0f, std::floor(16.0f * old) / 15.0f);
        const float q = std::max(quant, 0.0f);
        const float err = old - q;
        current[(x + 2) * 4 + c] += err * 7.0f / 16.0f;
        next[x * 4 + c] += err * 3.0f / 16.0f;
        next[(x + 1) * 4 + c] += err * 5.0f / 16.0f;
        next[(x + 2) * 4 + c] += err * 1.0f / 16.0f;
        px = static_cast<uint8_t>(std::lround(q * 255.0f));
      }
    }
    std::swap(current, next);
  }
  return true;
}

}  // namespace lumivale::platform
