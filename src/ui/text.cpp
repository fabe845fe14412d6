/*
 * Turns a source string with colour tags into printed text plus colour spans, and answers size
 * questions about it for layout and drawing. A new string or a changed rich text setting runs
 * parse(), which refills printed_ and spans_; wrapping and fitting then read printed_ alone.
 * Layout queries use the font size as set, whereas LayoutLines() and lines() use the size
 * cachedFontSize() picks for the current rectangle.
 */
#include "ui/text.h"

#include <algorithm>

#include "engine/game_object.h"
#include "ui/layout_rebuilder.h"
#include "ui/rect_transform.h"
#include "ui/text_layout.h"
#include "ui/utf8.h"

namespace lumivale::ui {
namespace {

constexpr std::string_view kOpen = "<color=#";
constexpr std::string_view kClose = "</color>";

// A piece of the source text. Tokens cover the source without gaps, so a tag left unmatched can be
// printed from its own range like a literal.
struct Token {
  enum Kind { Literal, Open, Close } kind;
  size_t begin, end;  // in the source text
  Color color;
  bool matched = false;
};

// An opening colour tag at `pos`: its length and colour.
bool openTagAt(std::string_view s, size_t pos, size_t& length, Color& color) {
  if (s.compare(pos, kOpen.size(), kOpen) != 0) return false;
  const size_t hexStart = pos + kOpen.size();
  const size_t close = s.find('>', hexStart);
  if (close == std::string_view::npos) return false;
  const auto parsed = Color::FromHex(s.substr(hexStart, close - hexStart));
  if (!parsed) return false;
  color = *parsed;
  // Counts the closing '>' too: "<color=#ff0000>" gives 8 + 6 + 1 = 15.
  length = close + 1 - pos;
  return true;
}

}  // namespace

Text::Text() { setColor(Color{50.0f / 255, 50.0f / 255, 50.0f / 255, 1}); }

void Text::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  parse();
  SetLayoutDirty();
}

void Text::setSupportRichText(bool on) {
  if (on == supportRichText_) return;
  supportRichText_ = on;
  parse();
  SetLayoutDirty();
}

void Text::setFontSize(int size) {
  size = size > 0 ? size : 1;
  if (size == fontSize_) return;
  fontSize_ = size;
  SetLayoutDirty();
}

void Text::setLineSpacing(float spacing) {
  if (spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  SetLayoutDirty();
}

void Text::setHorizontalOverflow(HorizontalWrapMode mode) {
  if (mode == horizontalOverflow_) return;
  horizontalOverflow_ = mode;
  SetLayoutDirty();
}

void Text::setResizeTextForBestFit(bool on) {
  if (on == bestFit_) return;
  bestFit_ = on;
  // Only the drawing changes: the preferred sizes are computed from fontSize_, so no layout
  // rebuild is needed.
  SetVerticesDirty();
}

void Text::setResizeTextRange(int minSize, int maxSize) {
  bestFitMin_ = std::max(1, minSize);
  bestFitMax_ = std::max(bestFitMin_, maxSize);
  SetVerticesDirty();
}

void Text::SetLayoutDirty() {
  Graphic::SetLayoutDirty();
  SetVerticesDirty();
  if (auto* rt = gameObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

// Works in three passes: cut the source into tokens, pair the tags, then print what is left.
// "a<color=#ff0000>b</color>c" prints "abc" with the spans [0,1) untagged, [1,2) red and [2,3)
// untagged.
void Text::parse() {
  printed_.clear();
  spans_.clear();
  const std::string_view s = text_;
  std::vector<Token> tokens;
  size_t literalStart = 0;
  auto flushLiteral = [&](size_t upTo) {
    if (upTo > literalStart) tokens.push_back({Token::Literal, literalStart, upTo, {}});
  };
  if (supportRichText_) {
    for (size_t pos = 0; pos < s.size();) {
      size_t len = 0;
      Color c;
      if (s[pos] == '<' && openTagAt(s, pos, len, c)) {
        flushLiteral(pos);
        tokens.push_back({Token::Open, pos, pos + len, c});
        pos += len;
        literalStart = pos;
      } else if (s[pos] == '<' && s.compare(pos, kClose.size(), kClose) == 0) {
        flushLiteral(pos);
        tokens.push_back({Token::Close, pos, pos + kClose.size(), {}});
        pos += kClose.size();
        literalStart = pos;
      } else {
        ++pos;
      }
    }
  }
  flushLiteral(s.size());

  // Only tags with a partner count; the others print as they stand.
  std::vector<size_t> open;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == Token::Open) open.push_back(i);
    if (tokens[i].kind == Token::Close && !open.empty()) {
      // A closing tag takes the nearest opening tag still waiting, so pairs are properly nested
      // and no unmatched opening tag lies inside a pair.
      tokens[i].matched = tokens[open.back()].matched = true;
      open.pop_back();
    }
  }

  std::vector<Color> colours;
  for (const Token& t : tokens) {
    if (t.matched && t.kind == Token::Open) {
      colours.push_back(t.color);
      continue;
    }
    if (t.matched && t.kind == Token::Close) {
      // Cannot run on an empty stack: the partner of a matched closing tag comes earlier and was
      // pushed by this same loop.
      colours.pop_back();
      continue;
    }
    const size_t begin = printed_.size();
    printed_.append(s.substr(t.begin, t.end - t.begin));
    const bool tagged = !colours.empty();
    const Color c = tagged ? colours.back() : Color{};
    // Neighbours of the same colouring share one span, so a stray tag does not split the text:
    // "a</color>b" is three tokens but the single span [0,10).
    if (!spans_.empty() && spans_.back().tagged == tagged && (!tagged || spans_.back().color == c))
      spans_.back().end = printed_.size();
    else
      spans_.push_back({begin, printed_.size(), tagged, c});
  }
}

std::vector<TextRun> Text::runs() const {
  std::vector<TextRun> out;
  for (const Span& sp : spans_)
    out.push_back({printed_.substr(sp.begin, sp.end - sp.begin), sp.tagged ? sp.color : color()});
  return out;
}

float Text::MeasureWidth(std::string_view printed) const { return TextLayout::Width(printed, float(fontSize_)); }

float Text::wrapWidth() const {
  // Wrap() takes 0 as "break only at newlines".
  if (horizontalOverflow_ == HorizontalWrapMode::Overflow) return 0;
  auto* rt = gameObject().GetComponent<RectTransform>();
  // A rectangle of no width wraps nothing rather than breaking after every character.
  return rt ? std::max(0.0f, rt->size().x) : 0.0f;
}

float Text::preferredWidth() const { return MeasureWidth(printed_); }

float Text::GetPreferredHeight(float width) const {
  // Wrap() yields at least one line, so an empty text still asks for the height of one. Best fit
  // is left out, which keeps the answer independent of the rectangle's height.
  const size_t lines = TextLayout::Wrap(printed_, float(fontSize_), width).size();
  return float(lines) * TextLayout::LineHeight(float(fontSize_), lineSpacing_);
}

float Text::preferredHeight() const { return GetPreferredHeight(wrapWidth()); }

bool Text::fits(int size) const {
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return true;
  const glm::vec2 box = rt->size();
  const auto lines = TextLayout::Wrap(printed_, float(size), wrapWidth());
  // The small margin forgives float rounding. At size 20 and spacing 1, a box 40 high takes two
  // lines but not three.
  if (float(lines.size()) * TextLayout::LineHeight(float(size), lineSpacing_) > box.y + 0.001f) return false;
  for (const TextLine& l : lines)
    if (l.width > box.x + 0.001f) return false;
  return true;
}

int Text::cachedFontSize() const {
  if (!bestFit_) return fontSize_;
  // Larger sizes take more lines and more width, so the sizes that fit are those up to some size.
  int lo = bestFitMin_, hi = bestFitMax_;
  if (!fits(lo)) return lo;
  // Binary search in which lo is known to fit and sizes above hi are ruled out. The middle is
  // rounded up so that lo = mid always advances: with 24 and 25 left it tries 25, where rounding
  // down would try 24 forever. The default range 10 to 40 starts at 25.
  while (lo < hi) {
    const int mid = lo + (hi - lo + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

std::vector<std::string> Text::lines() const {
  std::vector<TextLine> laid;
  LayoutLines(laid);
  std::vector<std::string> out;
  for (const TextLine& l : laid) out.emplace_back(printed_.substr(l.begin, l.end - l.begin));
  return out;
}

void Text::LayoutLines(std::vector<TextLine>& out) const {
  TextLayout::Wrap(printed_, float(cachedFontSize()), wrapWidth(), out);
}

}  // namespace lumivale::ui
