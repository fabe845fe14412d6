#pragma once
// A picture a camera renders into: colour (RGBA, rows from the bottom up like Texture2D) and a depth
// buffer (0 at the near plane, 1 at the far plane). One target may be the active one, from which
// ReadPixels copies; temporary targets come from a small pool so that copies do not allocate each
// time.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/texture.h"
#include "platform/image_codec.h"

namespace lumivale::engine {

class RenderTexture {
 public:
  // Sizes are limited so that a bad size cannot take the memory of the process.
  static constexpr int kMaxSide = 8192;
  // A target of the given size (clamped to 0 .. kMaxSide); depthBits 0 means no depth buffer.
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24);

  int width() const { return width_; }
  int height() const { return height_; }
  int depthBits() const { return depthBits_; }
  bool hasDepth() const { return depthBits_ > 0; }

  std::vector<Color32>& colors() { return colors_; }
  const std::vector<Color32>& colors() const { return colors_; }
  std::vector<float>& depth() { return depth_; }
  const std::vector<float>& depth() const { return depth_; }

  Color32 GetPixel(int x, int y) const;
  // Fills the colour with `color` and the depth with the far plane.
  void Clear(Color32 color);
  // Fills the depth with the far plane and keeps the colour (a camera drawn over another).
  void ClearDepth();
  // Counts what was drawn since the last clear (pixels that passed the depth test).
  long long drawnPixels = 0;

  // The target ReadPixels reads from; nothing when none is active.
  static std::shared_ptr<RenderTexture> active();
  static void setActive(std::shared_ptr<RenderTexture> target);
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& target);

 private:
  RenderTexture(int width, int height, int depthBits);
  int width_;
  int height_;
  int depthBits_;
  std::vector<Color32> colors_;
  std::vector<float> depth_;
};

// Copies `source` into `dest`, scaled to its size (nearest pixel) when the sizes differ.
void Blit(const RenderTexture& source, RenderTexture& dest);
// Copies the rectangle (x, y, width, height) of the active target into `into` at (destX, destY);
// pixels outside either picture are skipped. Answers false when no target is active.
bool ReadPixels(int x, int y, int width, int height, Texture2D& into, int destX, int destY);

// A readable 32-bit copy of a camera picture: a picture of the source's size, the source copied
// through a temporary target with depth, read back while that target is active; the target that
// was active before is restored afterwards. Nothing for a missing source.
std::shared_ptr<Texture2D> TextureToTexture2D(const std::shared_ptr<RenderTexture>& source);

// The texture as a platform picture, rows top to bottom (as files hold them) or, with
// topDown false, in the texture's own order (bottom row first), and back.
platform::Image ToImage(const Texture2D& texture, bool topDown = true);
// Writes back a platform picture of the texture's size; false (nothing changed) otherwise.
bool FromImage(const platform::Image& image, Texture2D& texture, bool topDown = true);
platform::Result<platform::Bytes> EncodeToPNG(const Texture2D& texture);

}  // namespace lumivale::engine
