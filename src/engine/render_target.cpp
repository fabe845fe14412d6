/*
 * Holds colour and depth buffers as plain vectors, copies pixels between targets and textures, and
 * converts textures to and from platform images. Two statics carry state between calls: the active
 * target, which ReadPixels takes as its source, and the list of released temporaries that
 * GetTemporary searches before it allocates. TextureToTexture2D chains these steps: it borrows a
 * temporary, blits the source into it, makes it active and reads it back.
 */
#include "engine/render_target.h"

#include <algorithm>

namespace lumivale::engine {
namespace {
// The shared pointer kept here holds the active target alive after its other owners let go, until
// another target or nullptr is set.
std::shared_ptr<RenderTexture>& activeTarget() {
  static std::shared_ptr<RenderTexture> target;
  return target;
}
// Released temporaries, ready for the next request of the same size and depth.
std::vector<std::shared_ptr<RenderTexture>>& pool() {
  static std::vector<std::shared_ptr<RenderTexture>> targets;
  return targets;
}
constexpr size_t kPoolLimit = 4;
}  // namespace

// Members are initialised in the order the class declares them, and later ones read earlier ones:
// colors_ needs the clamped sides, depth_ needs depthBits_ and the size of colors_. Reordering the
// declarations would size the buffers from unset values. A negative side becomes 0 and leaves both
// buffers empty.
RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::clamp(width, 0, kMaxSide)),
      height_(std::clamp(height, 0, kMaxSide)),
      depthBits_(std::max(depthBits, 0)),
      colors_(static_cast<size_t>(width_) * static_cast<size_t>(height_)),
      depth_(depthBits_ > 0 ? colors_.size() : 0, 1.0f) {}

// std::make_shared cannot reach the private constructor, hence the plain new.
std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits) {
  return std::shared_ptr<RenderTexture>(new RenderTexture(width, height, depthBits));
}

Color32 RenderTexture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return colors_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void RenderTexture::Clear(Color32 color) {
  std::fill(colors_.begin(), colors_.end(), color);
  std::fill(depth_.begin(), depth_.end(), 1.0f);
  drawnPixels = 0;
}

void RenderTexture::ClearDepth() {
  std::fill(depth_.begin(), depth_.end(), 1.0f);
  drawnPixels = 0;
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return activeTarget(); }
void RenderTexture::setActive(std::shared_ptr<RenderTexture> target) { activeTarget() = std::move(target); }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
  auto& p = pool();
  // Clamped as the constructor does it, so that the request compares equal to what a pooled target
  // stores: a width of 10000 looks for 8192.
  const int w = std::clamp(width, 0, kMaxSide), h = std::clamp(height, 0, kMaxSide), d = std::max(depthBits, 0);
  for (auto it = p.begin(); it != p.end(); ++it)
    if ((*it)->width_ == w && (*it)->height_ == h && (*it)->depthBits_ == d) {
      // This copy must be taken before the erase, which drops the pool's own reference. The clear
      // then wipes what the previous user drew.
      auto target = *it;
      p.erase(it);
      target->Clear({});
      return target;
    }
  return Create(w, h, d);
}

// The caller must be done with the target, since a later GetTemporary may clear it and hand the
// same object to someone else.
void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& target) {
  if (!target) return;
  auto& p = pool();
  // A repeated release is ignored; two entries for one target would let two later requests draw
  // into the same buffer.
  if (std::find(p.begin(), p.end(), target) != p.end()) return;
  if (p.size() >= kPoolLimit) p.erase(p.begin());
  p.push_back(target);
}

void Blit(const RenderTexture& source, RenderTexture& dest) {
  const int sw = source.width(), sh = source.height(), dw = dest.width(), dh = dest.height();
  if (sw == 0 || sh == 0) {
    dest.Clear({});
    return;
  }
  for (int y = 0; y < dh; ++y) {
    const int sy = static_cast<int>(static_cast<long long>(y) * sh / dh);
    for (int x = 0; x < dw; ++x) {
      // Rounds down, so the index stays below sw: from 4 columns to 8, x = 0 and 1 read column 0
      // and x = 7 reads column 3.
      const int sx = static_cast<int>(static_cast<long long>(x) * sw / dw);
      dest.colors()[static_cast<size_t>(y) * dw + x] = source.colors()[static_cast<size_t>(sy) * sw + sx];
    }
  }
}

bool ReadPixels(int x, int y, int width, int height, Texture2D& into, int destX, int destY) {
  const auto source = RenderTexture::active();
  if (!source) return false;
  // Each pixel is checked by itself, so a rectangle over an edge copies just its overlap: x = -2
  // with width 5 skips two columns and puts source columns 0 to 2 at destX + 2 onwards. The answer
  // is true even when nothing overlapped.
  for (int row = 0; row < height; ++row) {
    const int sy = y + row, dy = destY + row;
    if (sy < 0 || sy >= source->height() || dy < 0 || dy >= into.height()) continue;
    for (int col = 0; col < width; ++col) {
      const int sx = x + col, dx = destX + col;
      if (sx < 0 || sx >= source->width() || dx < 0 || dx >= into.width()) continue;
      into.SetPixel(dx, dy, source->GetPixel(sx, sy));
    }
  }
  return true;
}

std::shared_ptr<Texture2D> TextureToTexture2D(const std::shared_ptr<RenderTexture>& source) {
  if (!source) return nullptr;
  auto picture = Texture2D::Create(source->width(), source->height());
  const auto previous = RenderTexture::active();
  auto temporary = RenderTexture::GetTemporary(source->width(), source->height(), 32);
  Blit(*source, *temporary);
  RenderTexture::setActive(temporary);
  ReadPixels(0, 0, source->width(), source->height(), *picture, 0, 0);
  picture->Apply();
  RenderTexture::setActive(previous);
  RenderTexture::ReleaseTemporary(temporary);
  RenderTexture::setActive(nullptr);
  return picture;
}

platform::Image ToImage(const Texture2D& texture, bool topDown) {
  platform::Image image;
  image.width = texture.width();
  image.height = texture.height();
  image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  const auto& pixels = texture.GetPixels32();
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Color32 c = pixels[static_cast<size_t>(y) * image.width + x];
      // Textures store the bottom row first, so a flip is needed for files: with height 4, y = 0
      // lands in row 3 and y = 3 in row 0.
      const int row = topDown ? image.height - 1 - y : y;
      uint8_t* out = &image.rgba[(static_cast<size_t>(row) * image.width + x) * 4];
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
      out[3] = c.a;
    }
  return image;
}

bool FromImage(const platform::Image& image, Texture2D& texture, bool topDown) {
  // The byte count is checked as well as the sides, because the loop below indexes rgba by them
  // without further checks.
  if (image.width != texture.width() || image.height != texture.height() ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    return false;
  std::vector<Color32> pixels(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const int row = topDown ? image.height - 1 - y : y;
      const uint8_t* in = &image.rgba[(static_cast<size_t>(row) * image.width + x) * 4];
      pixels[static_cast<size_t>(y) * image.width + x] = {in[0], in[1], in[2], in[3]};
    }
  return texture.SetPixels32(std::move(pixels));
}

platform::Result<platform::Bytes> EncodeToPNG(const Texture2D& texture) { return platform::encodePng(ToImage(texture)); }

}  // namespace lumivale::engine
