#include "social/horn/horn_markup.h"

#include <algorithm>
#include <optional>

namespace lumivale {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string out;
  std::size_t at = 0;
  for (std::size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size()) {
    out.append(text, at, hit - at);
    out.append(to);
  }
  if (at == 0) return;
  out.append(text, at);
  text = std::move(out);
}

// Where the rule puts a tag's inner text, searching from `pos`: it starts after the first "]"
// there and ends at the first closing tag of the same name. Nothing when the rule gives the whole
// text back (no closing tag, or one that starts before that "]" ends).
struct Closed {
  std::string closing;
  std::size_t bracket = 0, close = 0;
};
std::optional<Closed> closedAt(std::string_view content, const HornMarkup::Match& m, std::size_t pos) {
  Closed c{"[/" + std::string(content.substr(m.start + 1, 2)) + "]"};
  c.bracket = content.find(']', pos);
  c.close = content.find(c.closing, pos);
  // A closing tag holds a "]", so finding one means the bracket was found too.
  if (c.close == std::string_view::npos || c.close < c.bracket + 1) return std::nullopt;
  return c;
}

}  // namespace

bool HornMarkup::isName(std::string_view two) {
  return std::find(std::begin(kNames), std::end(kNames), two) != std::end(kNames);
}

std::string HornMarkup::createCodeReg() {
  std::string names;
  for (std::string_view n : kNames) {
    if (!names.empty()) names += '|';
    names += n;
  }
  return "\\[(?:" + names + ")=([^\\]]|/)+\\]";
}

std::vector<HornMarkup::Match> HornMarkup::openingTags(std::string_view text) {
  std::vector<Match> out;
  // The first "]" at or after the payload's start; it only moves forward, so the scan is linear.
  std::size_t close = 0;
  bool closeKnown = false;
  for (std::size_t i = text.find('['); i != std::string_view::npos; i = text.find('[', i)) {
    if (i + 4 < text.size() && text[i + 3] == '=' && isName(text.substr(i + 1, 2))) {
      if (!closeKnown || close < i + 4) {
        close = text.find(']', i + 4);
        closeKnown = true;
      }
      // No "]" left: no tag can end anywhere further on.
      if (close == std::string_view::npos) break;
      if (close > i + 4) {
        out.push_back({i, close + 1});
        i = close + 1;
        continue;
      }
    }
    ++i;
  }
  return out;
}

std::string HornMarkup::filterContentByRule(std::string_view content) {
  std::string result(content);
  std::size_t pos = 0;
  for (const Match& m : openingTags(content)) {
    const auto c = closedAt(content, m, pos);
    if (!c) return std::string(content);
    const std::string_view inner = content.substr(c->bracket + 1, c->close - c->bracket - 1);
    std::string whole(content.substr(m.start, m.end - m.start));
    whole.append(inner).append(c->closing);
    replaceAll(result, whole, inner);
    pos = c->close + c->closing.size();
  }
  return result;
}

std::string HornMarkup::filterContent(std::string_view content) {
  // The common layout: every tag starts after the previous closing tag and its inner text begins
  // right after its own "]". Each tag and its closing tag then come out where they stand.
  std::string result;
  result.reserve(content.size());
  std::size_t pos = 0;
  for (const Match& m : openingTags(content)) {
    const auto c = closedAt(content, m, pos);
    if (!c) return std::string(content);
    if (m.start < pos || c->bracket + 1 != m.end) return filterContentByRule(content);
    result.append(content.substr(pos, m.start - pos));
    result.append(content.substr(m.end, c->close - m.end));
    pos = c->close + c->closing.size();
  }
  result.append(content.substr(std::min(pos, content.size())));
  return result;
}

}  // namespace lumivale
