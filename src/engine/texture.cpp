#include "engine/texture.h"

#include <algorithm>

#include "platform/image_codec.h"

namespace lumivale::engine {

Texture2D::Texture2D(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(size_t(width_) * size_t(height_)) {}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height) {
  return std::shared_ptr<Texture2D>(new Texture2D(width, height));
}

std::shared_ptr<Texture2D> Texture2D::Decode(const uint8_t* data, size_t size) {
  auto texture = Create(0, 0);
  if (!texture->LoadImage(data, size)) return nullptr;
  return texture;
}

bool Texture2D::LoadImage(const uint8_t* data, size_t size) {
  auto image = platform::decodeImage(platform::ByteView(data, size));
  if (!image) return false;
  const int w = image->width, h = image->height;
  std::vector<Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  // The file's rows run top down, the texture's bottom up.
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = &image->rgba[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4];
    for (int x = 0; x < w; ++x)
      pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = {row[x * 4], row[x * 4 + 1],
                                                                                       row[x * 4 + 2], row[x * 4 + 3]};
  }
  width_ = w;
  height_ = h;
  pixels_ = std::move(pixels);
  Apply();
  return true;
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
