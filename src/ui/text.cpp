#include "ui/text.h"

#include <algorithm>

#include "engine/game_object.h"
#include "ui/utf8.h"

namespace lumivale::ui {
namespace {

constexpr std::string_view kOpen = "<color=#";
constexpr std::string_view kClose = "</color>";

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
  length = close + 1 - pos;
  return true;
}

}  // namespace

Text::Text() { setColor(Color{50.0f / 255, 50.0f / 255, 50.0f / 255, 1}); }

void Text::setText(std::string text) {
  text_ = std::move(text);
  parse();
}

void Text::setSupportRichText(bool on) {
  supportRichText_ = on;
  parse();
}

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
      colours.pop_back();
      continue;
    }
    const size_t begin = printed_.size();
    printed_.append(s.substr(t.begin, t.end - t.begin));
    const bool tagged = !colours.empty();
    const Color c = tagged ? colours.back() : Color{};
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

float Text::MeasureWidth(std::string_view printed) const {
  float widest = 0, line = 0;
  for (size_t pos = 0, len = 0; pos < printed.size(); pos += len) {
    const char32_t cp = utf8::Decode(printed, pos, len);
    if (cp == '\n') {
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    line += float(fontSize_) * (utf8::IsWide(cp) ? 1.0f : 0.5f);
  }
  return std::max(widest, line);
}

float Text::preferredWidth() const { return MeasureWidth(printed_); }

float Text::preferredHeight() const {
  const size_t lines = size_t(std::count(printed_.begin(), printed_.end(), '\n')) + 1;
  return float(lines) * float(fontSize_) * lineSpacing;
}

}  // namespace lumivale::ui
