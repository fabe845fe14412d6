#include "engine/texture.h"

#include <algorithm>

namespace lumivale::engine {

Texture2D::Texture2D(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), pixels_(size_t(width_) * size_t(height_)) {}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height) {
  return std::shared_ptr<Texture2D>(new Texture2D(width, height));
}

Texture2D::Texture2D(int width, int height, std::vector<Color32> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, std::vector<Color32> pixels) {
  if (width < 1 || height < 1 || pixels.size() != size_t(width) * size_t(height)) return nullptr;
  return std::shared_ptr<Texture2D>(new Texture2D(width, height, std::move(pixels)));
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
