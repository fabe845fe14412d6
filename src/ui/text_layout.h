#pragma once
// How printed text is measured and broken into lines; the one glyph metric of the toolkit, which
// layout, wrapping, best fit and underlines all rely on (no font is rasterised):
//   - a character advances half the font size, an East Asian wide or full-width character (CJK,
//     kana, hangul, full-width forms, emoji) the whole font size;
//   - a line is font size × line spacing high; "\n" ends a line.
// Wrapping within a width is greedy: a line breaks at the last space that lets it fit (the space
// itself is dropped), or before or after a wide character (each one may stand alone, as CJK text
// has no spaces), or, for a word longer than the whole width, before the character that does not
// fit. Spaces never push a line over: they hang past the edge and count for nothing there.

#include <cstddef>
#include <string_view>
#include <vector>

namespace lumivale::ui {

struct TextLine {
  size_t begin = 0, end = 0;  // byte range in the printed text, trailing spaces left out
  float width = 0;
};

class TextLayout {
 public:
  static float Advance(char32_t cp, float fontSize);
  // Width of a text on one line (up to "\n": the widest line), spaces included.
  static float Width(std::string_view printed, float fontSize);
  // The lines of `printed`; a `maxWidth` of 0 or less breaks only at "\n".
  static std::vector<TextLine> Wrap(std::string_view printed, float fontSize, float maxWidth);
  // The same into `out`, its storage reused (what is drawn every frame allocates nothing).
  static void Wrap(std::string_view printed, float fontSize, float maxWidth, std::vector<TextLine>& out);
  static float LineHeight(float fontSize, float lineSpacing) { return fontSize * lineSpacing; }
};

}  // namespace lumivale::ui
