#pragma once
// An interface text. With rich text on, "<color=#rrggbbaa>" (or "#rrggbb") ... "</color>" colours
// a run; tags nest, and a tag without its partner is printed as it stands.
//
// Preferred size, the metric layout and underlines rely on: every character advances half the
// font size, East Asian wide characters the whole font size; a line is font size × line spacing
// high; "\n" breaks lines; tags take no room. The width is that of the widest line.

#include <string>
#include <vector>

#include "ui/graphic.h"
#include "ui/text_anchor.h"

namespace lumivale::ui {

struct TextRun {
  std::string text;
  Color color;
  bool operator==(const TextRun&) const = default;
};

class Text final : public Graphic {
 public:
  Text();

  const std::string& text() const { return text_; }
  void setText(std::string text);
  int fontSize() const { return fontSize_; }
  void setFontSize(int size) { fontSize_ = size > 0 ? size : 1; }
  bool supportRichText() const { return supportRichText_; }
  void setSupportRichText(bool on);
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;

  // The text as printed (tags removed) and its coloured runs; an untagged run has the text's
  // colour at the time of the call.
  const std::string& printedText() const { return printed_; }
  std::vector<TextRun> runs() const;

  float preferredWidth() const;
  float preferredHeight() const;
  // Width of a text in this text's font and size, by the metric above.
  float MeasureWidth(std::string_view printed) const;


 private:
  struct Span {
    size_t begin, end;  // in printed_
    bool tagged;
    Color color;
  };
  void parse();

  std::string text_;
  int fontSize_ = 14;
  bool supportRichText_ = true;
  std::string printed_;
  std::vector<Span> spans_;
};

}  // namespace lumivale::ui
