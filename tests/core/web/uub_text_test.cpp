// Chat lines lose their markup before they are shown in a speech bubble.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "core/web/jm.h"

namespace lumivale {
namespace {

TEST(UubTextTest, TagsBecomeTheirInnerTextButColouredTextKeepsItsTags) {
  struct Case {
    const char* line;
    const char* shown;
  };
  const Case cases[] = {
      {"[uv=1001]Tom[/uv] says [cl=ff0000]hi[/cl]", "Tom says [cl=ff0000]hi[/cl]"},
      {"[uv=1]A[/uv] and [sc=2]B[/sc]!", "A and B!"},
      {"[ig=3]图[/ig][sg=4]签[/sg][tp=5]传[/tp]", "图签传"},
      {"好友[uv=2000001]小明[/uv]上线了!", "好友小明上线了!"},
      // The same tag twice: every occurrence goes at its first turn.
      {"[uv=7]甲[/uv]和[uv=7]甲[/uv]", "甲和甲"},
      {"[uv=8][/uv]空", "空"},
      // Unclosed, or closed before it opens: the whole line stays, earlier tags included.
      {"[uv=5]Tom", "[uv=5]Tom"},
      {"[uv=1]A[/uv] and [sc=2]B", "[uv=1]A[/uv] and [sc=2]B"},
      {"[/uv]x[uv=1]y", "[/uv]x[uv=1]y"},
      // Tags the pattern does not name stay as they are; codes are case-sensitive.
      {"[br=1]x[/br]", "[br=1]x[/br]"},
      {"[UV=1]x[/UV]", "[UV=1]x[/UV]"},
      {"[uv=]x[/uv]", "[uv=]x[/uv]"},
      // A bracket that no tag accounts for before the tag shifts where its inner text starts, and
      // nothing is replaced.
      {"[br=1]x[/br] [uv=1]A[/uv]", "[br=1]x[/br] [uv=1]A[/uv]"},
      {"plain words", "plain words"},
  };
  for (const Case& c : cases) EXPECT_EQ(JM::appendUUBText(std::string(c.line)), c.shown) << c.line;
  EXPECT_EQ(JM::appendUUBText(std::nullopt), std::nullopt);
  EXPECT_EQ(JM::appendUUBText(std::string()), "");
}

TEST(UubTextTest, AnUnclosedTagOfManySlashesReturnsAtOnce) {
  // A backtracking matcher needs about 2^n steps on these lines.
  for (const std::string& line : {"[uv=" + std::string(100000, '/'), "[uv=" + std::string(50000, '/') + "[/uv]",
                                  std::string(20000, '[') + "uv=" + std::string(20000, '/')}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(JM::appendUUBText(line), line);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
  // Closed, the same tag is stripped.
  const std::string slashes(30000, '/');
  EXPECT_EQ(JM::appendUUBText("[uv=" + slashes + "]名[/uv]"), "名");
}

// The steps as written with a regular-expression engine, for lines short enough for its
// backtracking.
std::string withRegex(const std::string& input) {
  static const std::regex tagPattern(R"(\[(?:uv|sc|ig|sg|tp|cl)=([^\]]|/)+\])");
  std::string result = input;
  size_t start = 0;
  for (auto it = std::sregex_iterator(input.begin(), input.end(), tagPattern); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    const std::string code = tag.substr(1, 2);
    const std::string closing = "[/" + code + "]";
    const long openEnd = static_cast<long>(input.find(']', start)) + 1;
    const long close = static_cast<long>(input.find(closing, start));
    if (close < openEnd) return input;
    const std::string inner = input.substr(static_cast<size_t>(openEnd), static_cast<size_t>(close - openEnd));
    if (code != "cl") {
      const std::string whole = tag + inner + closing;
      std::string out;
      size_t from = 0;
      for (size_t at; (at = result.find(whole, from)) != std::string::npos; from = at + whole.size())
        out += result.substr(from, at - from) + inner;
      result = out + result.substr(from);
    }
    start = static_cast<size_t>(close) + closing.size();
  }
  return result;
}

TEST(UubTextTest, TheScanFindsWhatTheTagPatternFinds) {
  // Lines of tagged parts, plain words and stray pieces of tags, so that many lines change and
  // many stay as they are.
  const std::vector<std::string> codes = {"uv", "sc", "ig", "sg", "tp", "cl", "br", "UV"};
  const std::vector<std::string> values = {"1", "2000001", "/", "//", "ff0000", "[", ""};
  const std::vector<std::string> words = {"", "名", "a b", "/", "[", "说"};
  const std::vector<std::string> stray = {"[uv=", "]", "[", "[/uv]", "[/cl]", "[sc=2]", "=", "[/"};
  std::mt19937 random(20240601);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  std::uniform_int_distribution<int> percent(0, 99), segments(0, 6);
  int changed = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    for (int n = segments(random); n > 0; --n) {
      const int kind = percent(random);
      if (kind < 60) {
        const std::string code = pick(codes);
        line += "[" + code + "=" + pick(values) + "]" + pick(words) + "[/" + code + "]";
      } else if (kind < 85) {
        line += pick(words);
      } else {
        line += pick(stray);
      }
    }
    const std::string expected = withRegex(line);
    ASSERT_EQ(JM::appendUUBText(line), expected) << line;
    if (expected != line) ++changed;
  }
  EXPECT_GT(changed, 5000);
}

TEST(UubTextTest, LongBusyLinesComeOutAsTheTagPatternSays) {
  // Room-chat lines of up to 48 well-formed tags between words, the kind a single pass strips,
  // with now and then a stray bracket that sends the line the long way.
  const std::vector<std::string> codes = {"uv", "sc", "ig", "sg", "tp", "cl"};
  const std::vector<std::string> words = {"", "玩家", "对大家说：", "晚上好", " ", "a=b", "/", "]", "["};
  std::mt19937 random(20240602);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  std::uniform_int_distribution<int> tags(1, 48), percent(0, 99);
  for (int i = 0; i < 300; ++i) {
    std::string line;
    for (int n = tags(random); n > 0; --n) {
      const std::string code = pick(codes);
      const std::string word = percent(random) < 97 ? "好友" : pick(words);
      line += pick({"", "说", "，"}) + "[" + code + "=" + std::to_string(2000100 + n) + "]" + word + "[/" + code + "]";
    }
    ASSERT_EQ(JM::appendUUBText(line), withRegex(line)) << line;
  }
}

}  // namespace
}  // namespace lumivale
