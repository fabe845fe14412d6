#pragma once
// A picture in memory: width, height and RGBA pixels, row by row from the bottom row up (as the
// engine's texture coordinates run). Textures are plain data shared by whoever shows them; the
// last holder frees it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumivale::engine {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color32&) const = default;
};

class Texture2D {
 public:
  // A texture of the given size, every pixel transparent black; negative sizes become 0. A 0 x 0
  // texture is the empty picture a worn design gets when it is not downloaded.
  static std::shared_ptr<Texture2D> Create(int width, int height);
  // Decodes a PNG or JPEG file with the platform's codec; nothing for a file that is not one.
  static std::shared_ptr<Texture2D> Decode(const uint8_t* data, size_t size);
  // A texture holding `pixels`, width × height of them (else nothing): decoded pictures are not
  // first filled with black.
  static std::shared_ptr<Texture2D> Create(int width, int height, std::vector<Color32> pixels);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Out-of-range coordinates read transparent black and write nothing.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  // Takes exactly width × height pixels; any other count changes nothing and answers false.
  bool SetPixels32(std::vector<Color32> pixels);
  // Marks the pixels as uploaded; `version` counts the uploads so viewers can tell a change.
  void Apply() { ++version_; }
  int version() const { return version_; }
  // Replaces size and pixels with the decoded file; a file that is not a PNG or JPEG picture
  // changes nothing and answers false.
  bool LoadImage(const uint8_t* data, size_t size);
  size_t memoryBytes() const { return pixels_.size() * sizeof(Color32); }

 private:
  Texture2D(int width, int height);
  Texture2D(int width, int height, std::vector<Color32> pixels);
  int width_;
  int height_;
  int version_ = 0;
  std::string name_;
  std::vector<Color32> pixels_;
};

}  // namespace lumivale::engine
