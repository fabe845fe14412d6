#pragma once
// The host's chat markup in a loudspeaker text: opening tags "[uv=5]" of seventeen names, each
// closed by "[/uv]". Banners show the text with the tags taken out.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumivale {

class HornMarkup {
 public:
  // The tag names, in the host's order.
  static constexpr std::string_view kNames[] = {"ft", "hz", "ig", "oa", "sg", "ts", "uv", "vt", "tp",
                                                "cl", "sc", "br", "bf", "ai", "au", "xa", "xb"};

  // What an opening tag is, as a regular expression (case-sensitive). The scanner below finds the
  // same matches in one pass; the pattern itself backtracks badly on "[uv=" and a long tail.
  static std::string createCodeReg();

  struct Match {
    std::size_t start = 0;  // the "["
    std::size_t end = 0;    // one past its "]"
  };
  // The pattern's matches, leftmost first and not overlapping, in time linear in the text.
  static std::vector<Match> openingTags(std::string_view text);

  // The text without markup. Unclosed and nested tags leave the whole text as it came.
  static std::string filterContent(std::string_view content);
  // The same, replacing the tags one by one as the host's rule says; the scan above is exact, but
  // this is quadratic in the number of tags. filterContent falls back to it for uncommon layouts.
  static std::string filterContentByRule(std::string_view content);

  static bool isName(std::string_view two);
};

}  // namespace lumivale
