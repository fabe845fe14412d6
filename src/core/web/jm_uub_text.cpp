// Chat markup stripping. The opening tags are those of the pattern
//   \[(?:uv|sc|ig|sg|tp|cl)=([^\]]|/)+\]
// found left to right without overlap. "/" is not "]", so both alternatives take the same
// characters and a tag is "[", a code, "=", one or more characters that are not "]", then "]". A
// backtracking matcher tries both alternatives at every "/" and takes exponential time on a line
// such as "[uv=////..." that never closes; the scan below finds the same tags in linear time.

#include <algorithm>
#include <array>
#include <functional>
#include <exception>
#include <string_view>
#include <vector>

#include "core/web/jm.h"
#include "core/log/log4u.h"

namespace lumivale {

namespace {

constexpr std::array<std::string_view, 6> kCodes = {"uv", "sc", "ig", "sg", "tp", "cl"};

bool codeAt(std::string_view s, size_t at) {
  const std::string_view two = s.substr(at, 2);
  for (std::string_view code : kCodes)
    if (two == code) return true;
  return false;
}

std::vector<std::string_view> openingTags(std::string_view s) {
  std::vector<std::string_view> tags;
  for (size_t pos = 0;;) {
    const size_t open = s.find('[', pos);
    // The shortest tag, "[uv=x]", needs six characters.
    if (open == std::string_view::npos || open + 6 > s.size()) break;
    if (codeAt(s, open + 1) && s[open + 3] == '=' && s[open + 4] != ']') {
      const size_t close = s.find(']', open + 5);
      // No "]" after here: no later tag can end either.
      if (close == std::string_view::npos) break;
      tags.push_back(s.substr(open, close + 1 - open));
      pos = close + 1;
    } else {
      pos = open + 1;
    }
  }
  return tags;
}

// Every occurrence, left to right, without looking again at what was put in. Patterns begin with
// "[", which chat lines hold often, so a skipping search beats a scan for the first character.
void replaceAll(std::string& text, const std::string& pattern, std::string_view with) {
  const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
  auto found = std::search(text.cbegin(), text.cend(), searcher);
  if (found == text.cend()) return;
  std::string out;
  out.reserve(text.size());
  auto from = text.cbegin();
  for (; found != text.cend(); found = std::search(from, text.cend(), searcher)) {
    out.append(from, found).append(with);
    from = found + static_cast<std::ptrdiff_t>(pattern.size());
  }
  out.append(from, text.cend());
  text = std::move(out);
}

// The usual line in one pass: every "[" starts a tag (with no "[" inside it) or the closing of the
// tag just before it, and no "]" stands between a closing and the next tag. On such a line the
// steps below strip each non-colour tag exactly where it stands and nothing else, so the same
// output comes from one copy that skips the tags. Any other line gets nothing here and goes the
// long way.
std::optional<std::string> stripInOnePass(std::string_view s) {
  std::string out;
  size_t from = 0;
  for (size_t open; (open = s.find('[', from)) != std::string_view::npos;) {
    if (open + 6 > s.size() || !codeAt(s, open + 1) || s[open + 3] != '=' || s[open + 4] == ']') return std::nullopt;
    const size_t close = s.find(']', open + 5);
    if (close == std::string_view::npos) return std::nullopt;
    // The tag's own "]" must be the first one since the last closing, and "[" only start tags.
    if (s.substr(from, open - from).find(']') != std::string_view::npos ||
        s.substr(open + 1, close - open).find('[') != std::string_view::npos)
      return std::nullopt;
    const size_t ending = s.find('[', close + 1);
    if (ending == std::string_view::npos || ending + 5 > s.size() || s[ending + 1] != '/' ||
        s.substr(ending + 2, 2) != s.substr(open + 1, 2) || s[ending + 4] != ']')
      return std::nullopt;
    if (out.empty()) out.reserve(s.size());
    if (s.substr(open + 1, 2) == "cl") {
      out.append(s.substr(from, ending + 5 - from));
    } else {
      out.append(s.substr(from, open - from));
      out.append(s.substr(close + 1, ending - close - 1));
    }
    from = ending + 5;
  }
  out.append(s.substr(from));
  return out;
}

}  // namespace

std::optional<std::string> JM::appendUUBText(const std::optional<std::string>& text) {
  if (!text || text->empty()) return text;
  const std::string& input = *text;
  if (auto stripped = stripInOnePass(input)) return stripped;
  std::string result = input;
  try {
    size_t searchStart = 0;
    for (std::string_view tag : openingTags(input)) {
      const std::string code(tag.substr(1, 2));
      const std::string closing = "[/" + code + "]";
      // The inner text starts after the first "]" from the search start, which is the tag's own
      // unless text the pattern skipped holds one: such a line keeps its tags.
      const size_t bracket = input.find(']', searchStart);
      const size_t openEnd = bracket == std::string::npos ? 0 : bracket + 1;
      const size_t close = input.find(closing, searchStart);
      if (close == std::string::npos || close < openEnd) return input;
      const std::string_view inner = std::string_view(input).substr(openEnd, close - openEnd);
      if (code != "cl") replaceAll(result, std::string(tag).append(inner).append(closing), inner);
      searchStart = close + closing.size();
    }
  } catch (const std::exception& e) {
    Log4U::LogError(std::string("解析错误！") + e.what());
  }
  return result;
}

}  // namespace lumivale
