#pragma once
// An interface text. With rich text on, "<color=#rrggbbaa>" (or "#rrggbb") ... "</color>" colours
// a run; tags nest, and a tag without its partner is printed as it stands.
//
// Sizes follow the glyph metric of TextLayout (half-width characters half the font size wide,
// full-width ones the whole size; lines font size × line spacing high); tags take no room. The
// text wraps within its rectangle's width unless its horizontal overflow is Overflow. With best
// fit the text is drawn at the largest size between the minimum and maximum at which all its lines
// fit the rectangle (the minimum when none does).
//
// As a layout element it asks for its unwrapped width and for the height of its lines wrapped at
// its current width (layout sets widths before it asks for heights), at its own font size.

#include <string>
#include <vector>

#include "ui/graphic.h"
#include "ui/layout_interfaces.h"
#include "ui/text_anchor.h"
#include "ui/text_layout.h"

namespace lumivale::ui {

struct TextRun {
  std::string text;
  Color color;
  bool operator==(const TextRun&) const = default;
};

class Text final : public Graphic, public ILayoutElement {
 public:
  Text();

  const std::string& text() const { return text_; }
  void setText(std::string text);
  int fontSize() const { return fontSize_; }
  void setFontSize(int size);
  bool supportRichText() const { return supportRichText_; }
  void setSupportRichText(bool on);
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float spacing);
  TextAnchor alignment = TextAnchor::UpperLeft;

  enum class HorizontalWrapMode { Wrap, Overflow };
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void setHorizontalOverflow(HorizontalWrapMode mode);
  bool resizeTextForBestFit() const { return bestFit_; }
  void setResizeTextForBestFit(bool on);
  int resizeTextMinSize() const { return bestFitMin_; }
  int resizeTextMaxSize() const { return bestFitMax_; }
  // The range best fit chooses from; sizes below 1 count as 1, a maximum below the minimum as the
  // minimum.
  void setResizeTextRange(int minSize, int maxSize);

  // The text as printed (tags removed) and its coloured runs; an untagged run has the text's
  // colour at the time of the call.
  const std::string& printedText() const { return printed_; }
  std::vector<TextRun> runs() const;

  // The size the text is drawn at: the font size, or what best fit chose for the rectangle now.
  int cachedFontSize() const;
  // The printed lines as drawn: wrapped within the rectangle (unless overflowing), at the drawn size.
  std::vector<std::string> lines() const;
  // The same lines as byte ranges of the printed text, into `out` (its storage reused).
  void LayoutLines(std::vector<TextLine>& out) const;
  // The colour runs of the printed text, in order and without gaps; an untagged one takes the
  // text's colour.
  struct ColorSpan {
    size_t begin, end;  // in printedText()
    bool tagged;
    Color color;
  };
  const std::vector<ColorSpan>& colorSpans() const { return spans_; }

  float minWidth() const override { return 0; }
  float minHeight() const override { return 0; }
  float preferredWidth() const override;
  float preferredHeight() const override;
  // Height of the text wrapped within `width`, at its font size.
  float GetPreferredHeight(float width) const;
  // Width of a text in this text's font and size, by the metric above.
  float MeasureWidth(std::string_view printed) const;


 private:
  using Span = ColorSpan;
  void parse();
  void SetLayoutDirty();
  float wrapWidth() const;
  bool fits(int size) const;

  std::string text_;
  int fontSize_ = 14;
  bool supportRichText_ = true;
  float lineSpacing_ = 1;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  bool bestFit_ = false;
  int bestFitMin_ = 10;
  int bestFitMax_ = 40;
  std::string printed_;
  std::vector<Span> spans_;
};

}  // namespace lumivale::ui
