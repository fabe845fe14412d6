/*
 * Measures printed text and breaks it into lines in one forward pass over its UTF-8 code points.
 * Wrap() keeps the start and running width of the current line and the last place it may break;
 * when a character does not fit, it hands the finished range to Wrapper, which trims, measures and
 * stores it. Ranges are byte offsets into the text passed in.
 */
#include "ui/text_layout.h"

#include <algorithm>

#include "ui/utf8.h"

namespace lumivale::ui {
namespace {

// Sums of half sizes stay exact in floats; the margin only forgives rounding in widths set by code.
constexpr float kFitMargin = 0.001f;

struct Wrapper {
  std::string_view text;
  float fontSize;
  std::vector<TextLine>& lines;

  float measure(size_t begin, size_t end) const { return TextLayout::Width(text.substr(begin, end - begin), fontSize); }
  // Trailing spaces go before measuring, so they count neither in the range nor in the width.
  void push(size_t begin, size_t end) {
    while (end > begin && text[end - 1] == ' ') --end;
    lines.push_back({begin, end, measure(begin, end)});
  }
};

}  // namespace

float TextLayout::Advance(char32_t cp, float fontSize) { return fontSize * (utf8::IsWide(cp) ? 1.0f : 0.5f); }

float TextLayout::Width(std::string_view printed, float fontSize) {
  float widest = 0, line = 0;
  for (size_t pos = 0, len = 0; pos < printed.size(); pos += len) {
    const char32_t cp = utf8::Decode(printed, pos, len);
    if (cp == '\n') {
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    line += Advance(cp, fontSize);
  }
  // The last line has no newline to close it, so it is compared here.
  return std::max(widest, line);
}

std::vector<TextLine> TextLayout::Wrap(std::string_view printed, float fontSize, float maxWidth) {
  std::vector<TextLine> lines;
  Wrap(printed, fontSize, maxWidth, lines);
  return lines;
}

void TextLayout::Wrap(std::string_view printed, float fontSize, float maxWidth, std::vector<TextLine>& out) {
  out.clear();
  Wrapper w{printed, fontSize, out};
  const bool wrap = maxWidth > 0;
  size_t lineStart = 0;
  float lineWidth = 0;
  // The last place on this line where it may break, and where the next line then starts.
  size_t breakEnd = std::string_view::npos, breakResume = 0;
  for (size_t pos = 0, len = 0; pos < printed.size(); pos += len) {
    const char32_t cp = utf8::Decode(printed, pos, len);
    if (cp == '\n') {
      w.push(lineStart, pos);
      lineStart = pos + len;
      lineWidth = 0;
      breakEnd = std::string_view::npos;
      continue;
    }
    const float advance = Advance(cp, fontSize);
    if (cp == ' ') {
      // Spaces add to the width without a fit check; the next word decides. At size 20 and width
      // 50, "ab cdef" reaches 60 at 'e', so "ab" is stored and the new line resumes with "cd", 20
      // wide.
      breakEnd = pos;
      breakResume = pos + len;
      lineWidth += advance;
      continue;
    }
    const bool wide = utf8::IsWide(cp);
    // Requiring pos > lineStart leaves a character wider than maxWidth on a line of its own and
    // lets the loop end.
    while (wrap && pos > lineStart && lineWidth + advance > maxWidth + kFitMargin) {
      if (!wide && breakEnd != std::string_view::npos) {
        // A line that would hold only the spaces before the word keeps nothing of them.
        if (printed.substr(lineStart, breakEnd - lineStart).find_first_not_of(' ') != std::string_view::npos)
          w.push(lineStart, breakEnd);
        lineStart = breakResume;
        lineWidth = w.measure(lineStart, pos);
      } else {
        w.push(lineStart, pos);
        lineStart = pos;
        lineWidth = 0;
      }
      // The old break now lies before the new line's start; reusing it would give a range that
      // ends before it begins.
      breakEnd = std::string_view::npos;
    }
    lineWidth += advance;
    if (wide) {
      breakEnd = pos + len;
      breakResume = pos + len;
    }
  }
  // Runs even for an empty text or after a final newline, giving an empty last line.
  w.push(lineStart, printed.size());
}

}  // namespace lumivale::ui
