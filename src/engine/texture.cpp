/*
 * Builds and edits the pixel buffers of textures. Decoding starts from an empty texture and loads
 * the file into it, so both ways of reading a file share one path. The codec's output is copied
 * into a separate buffer first, and size and pixels are replaced together only once it is filled,
 * so they keep matching and the pixel accessors need to check just the coordinates.
 */
#include "engine/texture.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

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
  static_assert(sizeof(Color32) == 4 && std::is_trivially_copyable_v<Color32>);
  // Whole rows at once: the decoder's RGBA bytes are our pixels, only the row order flips (the
  // file's rows run top down, the texture's bottom up).
  std::vector<Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  const size_t row = static_cast<size_t>(w) * 4;
  // With h = 3, y = 0 takes source row 2 and y = 2 takes source row 0.
  for (int y = 0; y < h; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(w)], &image->rgba[static_cast<size_t>(h - 1 - y) * row], row);
  width_ = w;
  height_ = h;
  pixels_ = std::move(pixels);
  Apply();
  return true;
}

Texture2D::Texture2D(int width, int height, std::vector<Color32> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, std::vector<Color32> pixels) {
  // Sides below 1 are ruled out first, since a negative int would become a huge size_t in the
  // product.
  if (width < 1 || height < 1 || pixels.size() != size_t(width) * size_t(height)) return nullptr;
  return std::shared_ptr<Texture2D>(new Texture2D(width, height, std::move(pixels)));
}

Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // In a texture 4 wide, (1, 2) is index 2 * 4 + 1 = 9.
  return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[size_t(y) * size_t(width_) + size_t(x)] = c;
}

bool Texture2D::SetPixels32(std::vector<Color32> pixels) {
  // The version is not raised here; viewers notice the new pixels after Apply().
  if (pixels.size() != pixels_.size()) return false;
  pixels_ = std::move(pixels);
  return true;
}

}  // namespace lumivale::engine
