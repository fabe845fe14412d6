#include "engine/texture.h"

#include <algorithm>

namespace lumivale::engine {

Texture2D::Texture2D(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), pixels_(size_t(width_) * size_t(height_)) {}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height) {
  return std::shared_ptr<Texture2D>(new Texture2D(width, height));
}

Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[size_t(y) * size_t(width_) + size_t(x)] = c;
}

bool Texture2D::SetPixels32(std::vector<Color32> pixels) {
  if (pixels.size() != pixels_.size()) return false;
  pixels_ = std::move(pixels);
  return true;
}

}  // namespace lumivale::engine
