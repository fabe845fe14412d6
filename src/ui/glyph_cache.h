#pragma once
// The glyphs the interface draws, rendered once per character and pixel size from the client's font
// and kept, so that a frame of hundreds of name plates draws from memory. The font is a CJK font of
// the system's packages (WenQuanYi Micro Hei, Debian's fonts-wqy-microhei): the file the settings
// name ("font_file", `--font`), else the one the build found, else the first of the usual places that
// holds one. Without any, text draws nothing (one warning says why) and the rest of the picture is
// drawn as usual. Opened at the first glyph asked for, not before.
//
// The cache holds at most kMaxBytes of coverage; past that it starts afresh, so a glyph handed out
// is valid until the next call.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/font_face.h"
#include "ui/painter.h"

namespace lumivale::ui {

struct Glyph {
  bool present = false;  // the font has the character (a space has no picture but is present)
  CoverageMask mask;     // rows from the bottom
  int left = 0, top = 0; // the picture's upper-left corner from the pen on the baseline, y up
  float advance = 0;     // pixels
};

class GlyphCache {
 public:
  static constexpr size_t kMaxBytes = size_t{24} << 20;

  static GlyphCache& Shared();
  // The font file from now on; empty: the build's and then the usual places. Forgets every glyph.
  static void SetFontFile(std::string path);
  // The places looked at when no file is set, in order.
  static std::vector<std::string> DefaultFontFiles();

  // Whether a font is open (opening it now if none was tried yet).
  bool ready();
  // The file in use; empty when none could be opened.
  const std::string& fontFile();
  const Glyph& Get(char32_t codepoint, int pixelSize);
  platform::FontMetrics Metrics(int pixelSize);

  size_t glyphCount() const { return glyphs_.size(); }
  size_t bytes() const { return bytes_; }
  // Glyphs rendered (cache misses) since the font was opened.
  uint64_t rendered() const { return rendered_; }

 private:
  struct Stored {
    Glyph glyph;
    std::vector<uint8_t> pixels;
  };
  void open();
  void forget();

  std::string wanted_;
  bool tried_ = false;
  std::string file_;
  std::unique_ptr<platform::FontFace> face_;
  std::unordered_map<uint64_t, Stored> glyphs_;
  std::unordered_map<int, platform::FontMetrics> metrics_;
  platform::GlyphImage scratch_;
  size_t bytes_ = 0;
  uint64_t rendered_ = 0;
};

}  // namespace lumivale::ui
