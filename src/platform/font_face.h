#pragma once
// A font file read through FreeType: glyphs rendered at a pixel size as 8-bit coverage, with the
// metrics to place them on a line. A collection (.ttc) holds several faces; one is opened by index.
// One face belongs to one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/result.h"

namespace lumivale::platform {

struct GlyphImage {
  int width = 0, height = 0;  // of the coverage; rows from the top, as FreeType renders them
  int left = 0, top = 0;      // the image's upper-left corner from the pen on the baseline, y up
  float advance = 0;          // pixels from this pen position to the next
  std::vector<uint8_t> coverage;
};

struct FontMetrics {
  float ascender = 0;   // pixels above the baseline
  float descender = 0;  // pixels below it, negative
};

class FontFace {
 public:
  static constexpr int kMaxPixelSize = 512;

  // The face `faceIndex` of the file; a failure text for a file that is missing or no font.
  static Result<std::unique_ptr<FontFace>> Open(const std::string& path, int faceIndex = 0);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& familyName() const { return family_; }
  bool HasGlyph(char32_t codepoint) const;
  // Renders the glyph at `pixelSize` (1 .. kMaxPixelSize) into `out`, reusing its storage; false
  // (and `out` empty) when the font has no glyph for the character or cannot render it.
  bool Render(char32_t codepoint, int pixelSize, GlyphImage& out);
  FontMetrics Metrics(int pixelSize);

 private:
  struct Handles;
  explicit FontFace(std::unique_ptr<Handles> handles, std::string family);
  bool setSize(int pixelSize);
  std::unique_ptr<Handles> handles_;
  std::string family_;
  int size_ = 0;
};

}  // namespace lumivale::platform
