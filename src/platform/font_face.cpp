/*
 * Opens a font face through FreeType and turns its glyphs into tightly packed 8-bit coverage
 * images. Open builds the library and face handles and hands them to the FontFace only once the
 * face proves scalable. Render and Metrics share the face's current pixel size, which setSize
 * changes on demand, so calls with different sizes may be mixed freely on one thread.
 */
#include "platform/font_face.h"

#include <algorithm>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace lumivale::platform {

// Owns both FreeType handles, so every early return in Open releases what exists so far. The face
// goes first because closing the library destroys the faces still in it.
struct FontFace::Handles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Handles() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

Result<std::unique_ptr<FontFace>> FontFace::Open(const std::string& path, int faceIndex) {
  auto handles = std::make_unique<Handles>();
  if (FT_Init_FreeType(&handles->library) != 0) return Failure{"the font library cannot start"};
  if (path.empty()) return Failure{"no font file named"};
  if (faceIndex < 0) return Failure{"no face " + std::to_string(faceIndex) + " in " + path};
  if (const FT_Error e = FT_New_Face(handles->library, path.c_str(), faceIndex, &handles->face); e != 0) {
    handles->face = nullptr;
    return Failure{"cannot read the font " + path + " (FreeType error " + std::to_string(e) + ")"};
  }
  if (!FT_IS_SCALABLE(handles->face)) return Failure{"the font " + path + " has no outlines"};
  std::string family = handles->face->family_name ? handles->face->family_name : "";
  return std::unique_ptr<FontFace>(new FontFace(std::move(handles), std::move(family)));
}

FontFace::FontFace(std::unique_ptr<Handles> handles, std::string family)
    : handles_(std::move(handles)), family_(std::move(family)) {}

FontFace::~FontFace() = default;

bool FontFace::setSize(int pixelSize) {
  if (pixelSize < 1 || pixelSize > kMaxPixelSize) return false;
  // size_ starts at 0, which the range check rejects, so the first accepted size always reaches
  // FreeType.
  if (pixelSize == size_) return true;
  // A width of 0 tells FreeType to use the height for both.
  if (FT_Set_Pixel_Sizes(handles_->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  size_ = pixelSize;
  return true;
}

bool FontFace::HasGlyph(char32_t codepoint) const { return FT_Get_Char_Index(handles_->face, codepoint) != 0; }

bool FontFace::Render(char32_t codepoint, int pixelSize, GlyphImage& out) {
  // Cleared before anything can fail, so a reused image never keeps the previous glyph.
  out.width = out.height = out.left = out.top = 0;
  out.advance = 0;
  out.coverage.clear();
  const FT_UInt index = FT_Get_Char_Index(handles_->face, codepoint);
  // Index 0 is the font's missing-glyph entry; it counts as no glyph instead of being drawn.
  if (index == 0 || !setSize(pixelSize)) return false;
  if (FT_Load_Glyph(handles_->face, index, FT_LOAD_DEFAULT) != 0) return false;
  FT_GlyphSlot slot = handles_->face->glyph;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  // A blank glyph such as a space may have an empty bitmap; it passes whatever its pixel mode and
  // still yields its advance.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0 && bitmap.width > 0) return false;
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  // FreeType gives the advance in 64ths of a pixel: 672 becomes 10.5.
  out.advance = static_cast<float>(slot->advance.x) / 64.0f;
  out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int row = 0; row < out.height; ++row) {
    // The pitch is negative for bitmaps stored from the bottom up.
    const unsigned char* from = bitmap.pitch >= 0 ? bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch
                                                  : bitmap.buffer + static_cast<ptrdiff_t>(out.height - 1 - row) * -bitmap.pitch;
    // Only width bytes are copied per row, since the pitch may include padding that coverage does
    // not keep.
    std::memcpy(out.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(out.width), from,
                static_cast<size_t>(out.width));
  }
  return true;
}

FontMetrics FontFace::Metrics(int pixelSize) {
  // A refused size yields zero for both metrics.
  if (!setSize(pixelSize)) return {};
  const FT_Size_Metrics& m = handles_->face->size->metrics;
  return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f};
}

}  // namespace lumivale::platform
