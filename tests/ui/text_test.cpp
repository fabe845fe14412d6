/*
 * Checks how Text and UILabel turn marked-up strings into coloured runs, and how Text measures,
 * wraps and fits them to a box. Most tests walk a table of cases: set the source on a component,
 * then compare the printed text, runs, lines or sizes it reports. Sizes rest on one rule, that a
 * half-width character is half the font size wide and a full-width one the whole size, so expected
 * numbers can be worked out by hand. Each test creates its own engine before any component.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "ui/text.h"
#include "ui/ui_label.h"
#include "ui/widgets.h"

namespace lumivale::ui {
namespace {

const Color kRed{1, 0, 0, 1};
// The tag's alpha 80 is hexadecimal for 128, so the expected value is 128/255 and not 0.5.
const Color kHalfGreen{0, 1, 0, 128.0f / 255};
const Color kBlue{0, 0, 1, 1};

// `printed` is what remains once valid tags are taken out. A colour written as {} in the table is
// nullopt too.
struct TextCase {
  const char* name;
  const char* source;
  const char* printed;
  std::vector<std::pair<std::string, std::optional<Color>>> runs;  // nullopt: the text's own colour
};

// Closing a tag returns to the colour around it: in the nested case the second "r" is red again,
// not the text's own colour. A tag that is unclosed, unopened or has bad hex digits is printed as
// it stands, within a single run.
TEST(TextTest, ColourTagsBecomeRuns) {
  const std::vector<TextCase> cases = {
      {"plain", "abc", "abc", {{"abc", std::nullopt}}},
      {"one run", "a<color=#ff0000ff>b</color>c", "abc", {{"a", {}}, {"b", kRed}, {"c", {}}}},
      {"six digits", "<color=#0000ff>x</color>", "x", {{"x", kBlue}}},
      {"alpha kept", "<color=#00ff0080>g</color>", "g", {{"g", kHalfGreen}}},
      {"nested", "<color=#ff0000ff>r<color=#0000ffff>b</color>r</color>", "rbr", {{"r", kRed}, {"b", kBlue}, {"r", kRed}}},
      {"unclosed prints", "<color=#ff0000ff>abc", "<color=#ff0000ff>abc", {{"<color=#ff0000ff>abc", {}}}},
      {"stray close prints", "a</color>", "a</color>", {{"a</color>", {}}}},
      {"bad hex prints", "<color=#zz0000ff>a</color>", "<color=#zz0000ff>a</color>",
       {{"<color=#zz0000ff>a</color>", {}}}},
      {"chinese", "<color=#ffffffff>处理中...</color>", "处理中...", {{"处理中...", Color::White()}}},
  };
  engine::Engine engine;
  Text* text = Widgets::Label(nullptr, "T", "");
  // Black appears in none of the tags, so a run that falls back to the text's own colour cannot be
  // mistaken for a tagged one.
  text->setColor(Color::Black());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    text->setText(c.source);
    EXPECT_EQ(text->printedText(), c.printed);
    const auto runs = text->runs();
    // The loop indexes both lists by the same i, so a difference in length has to stop the test
    // here.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].first);
      EXPECT_EQ(runs[i].color, c.runs[i].second.value_or(Color::Black()));
    }
  }
  text->setSupportRichText(false);
  text->setText("<color=#ff0000ff>b</color>");
  EXPECT_EQ(text->printedText(), "<color=#ff0000ff>b</color>");
}

// At size 20 a half-width character takes 10 and a full-width one 20. Tags take no room: two wide
// characters and "!" make 50. With a line break the widest line counts, 4 x 10 = 40, and two lines
// of 20 give the height.
TEST(TextTest, PreferredSizeCountsHalfAndFullWidthCharacters) {
  engine::Engine engine;
  Text* text = Widgets::Label(nullptr, "T", "");
  text->setFontSize(20);
  text->setText("ab");
  EXPECT_FLOAT_EQ(text->preferredWidth(), 20);
  text->setText("<color=#ff0000ff>确定</color>!");
  EXPECT_FLOAT_EQ(text->preferredWidth(), 50);
  text->setText("abcd\n中");
  EXPECT_FLOAT_EQ(text->preferredWidth(), 40);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 40);
  EXPECT_FLOAT_EQ(text->MeasureWidth("_"), 10);
}

struct LabelCase {
  const char* name;
  const char* source;
  bool emojis;
  const char* printed;
  std::vector<LabelRun> runs;
};

// Builds an expected run with an empty emoji name, so that whole runs can be compared with ==.
LabelRun textRun(std::string t, Color c) { return {LabelRun::Kind::Text, std::move(t), c, {}}; }
// An emoji run keeps the full code, such as "[#998]", as its text and the bare name "998" beside
// it.
LabelRun emojiRun(std::string code, std::string name, Color c) {
  return {LabelRun::Kind::Emoji, std::move(code), c, std::move(name)};
}

// A six-digit code starts a colour and [-] goes back to the one before; with nothing to go back
// to, [-] vanishes without effect. Colour codes leave the printed text but emoji codes stay in it,
// split off as runs of their own that take the current colour. Anything that does not match, such
// as five digits or an empty name, stays ordinary text.
TEST(UILabelTest, BracketCodesBecomeRuns) {
  const Color white = Color::White();
  const Color red{1, 0, 0, 1};
  const Color green{0, 1, 0, 1};
  const std::vector<LabelCase> cases = {
      {"plain", "Tom", false, "Tom", {textRun("Tom", white)}},
      {"colour", "[ff0000]Tom[-] says", false, "Tom says", {textRun("Tom", red), textRun(" says", white)}},
      {"nested", "[ff0000]a[00ff00]b[-]c[-]d", false, "abcd",
       {textRun("a", red), textRun("b", green), textRun("c", red), textRun("d", white)}},
      {"pop at base is kept quiet", "[-]x", false, "x", {textRun("x", white)}},
      {"not a colour", "[zzzzzz]x", false, "[zzzzzz]x", {textRun("[zzzzzz]x", white)}},
      {"five digits", "[fffff]x", false, "[fffff]x", {textRun("[fffff]x", white)}},
      {"emoji off", "hi[#998]", false, "hi[#998]", {textRun("hi[#998]", white)}},
      {"emoji", "hi[#998]!", true, "hi[#998]!",
       {textRun("hi", white), emojiRun("[#998]", "998", white), textRun("!", white)}},
      {"emoji in colour", "[ff0000][#1][-]", true, "[#1]", {emojiRun("[#1]", "1", red)}},
      {"empty emoji name", "[#]", true, "[#]", {textRun("[#]", white)}},
      {"unclosed emoji", "[#12", true, "[#12", {textRun("[#12", white)}},
      {"chinese", "[00ff00]小明[-]的[#5]", true, "小明的[#5]",
       {textRun("小明", green), textRun("的", white), emojiRun("[#5]", "5", white)}},
  };
  engine::Engine engine;
  auto* label = engine::GameObject::Create("L")->AddComponent<UILabel>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    label->setUseEmojis(c.emojis);
    label->setText(c.source);
    EXPECT_EQ(label->printedText(), c.printed);
    EXPECT_EQ(label->runs(), c.runs);
  }
}

// With a provider set, its answer replaces the plain rule: [#3] is well formed, but Atlas does not
// know it, so it stays text.
TEST(UILabelTest, ProviderDecidesWhichCodesAreEmoji) {
  struct Atlas : LabelSymbolSource {
    std::optional<LabelSymbol> MatchSymbol(std::string_view text, size_t offset, size_t length) override {
      for (const char* known : {"[#1]", "[#22]"}) {
        const std::string_view code = known;
        // The length check refuses a code longer than the stretch on offer. The name is the code
        // without "[#" and "]": for "[#22]", 5 characters long, that is 2 characters from position
        // 2.
        if (code.size() <= length && text.substr(offset, code.size()) == code)
          return LabelSymbol{std::string(code), std::string(code.substr(2, code.size() - 3))};
      }
      return std::nullopt;
    }
  };
  engine::Engine engine;
  auto* label = engine::GameObject::Create("L")->AddComponent<UILabel>();
  label->setUseEmojis(true);
  const int before = label->changeCount();
  auto atlas = std::make_shared<Atlas>();
  label->setEmojiProvider(atlas);
  // A new provider can change the runs without any change of text, so it has to count as a change
  // by itself.
  EXPECT_GT(label->changeCount(), before);
  label->setText("[#22][#3]");
  ASSERT_EQ(label->runs().size(), 2u);
  EXPECT_EQ(label->runs()[0].emoji, "22");
  EXPECT_EQ(label->runs()[1], textRun("[#3]", Color::White()));

  // The shared default serves labels without their own, while its owner keeps it.
  auto* other = engine::GameObject::Create("L2")->AddComponent<UILabel>();
  other->setUseEmojis(true);
  {
    // This is the only owner the test keeps. The default must not keep the provider alive, so that
    // it is gone when the block ends.
    auto shared = std::make_shared<Atlas>();
    UILabel::SetDefaultEmojiProvider(shared);
    other->setText("[#3][#1]");
    EXPECT_EQ(other->runs()[0], textRun("[#3]", Color::White()));
    EXPECT_EQ(other->runs()[1].kind, LabelRun::Kind::Emoji);
  }
  // Makes the label work out its runs again now that the provider has gone. [#3], which Atlas
  // refused, then becomes an emoji.
  other->MarkAsChanged();
  EXPECT_EQ(other->runs()[0].kind, LabelRun::Kind::Emoji);  // back to the plain rule
}

}  // namespace
}  // namespace lumivale::ui

namespace lumivale::ui {
namespace {

// A width of 0 means no wrapping.
struct WrapCase {
  const char* name;
  const char* text;
  float width;  // font size 20: half-width 10, full-width 20
  std::vector<std::string> lines;
};

// At size 20 a width of 100 holds ten half-width characters: "hello big" takes 90 and adding "
// world" would make 150, so the line breaks at that space. In the mixed case two Latin letters and
// one wide character take 40, and another wide one would make 60, over the 50 allowed.
TEST(TextTest, WrapsWithinItsWidth) {
  const std::vector<WrapCase> cases = {
      {"breaks at the last space that fits, dropping it", "hello big world", 100, {"hello big", "world"}},
      {"a word longer than the line breaks where it must", "abcdefghijkl xy", 50, {"abcde", "fghij", "kl xy"}},
      {"wide characters stand alone", "确定购买这件衣服吗", 60, {"确定购", "买这件", "衣服吗"}},
      {"latin after wide breaks after the wide character", "买hello", 60, {"买", "hello"}},
      {"wide after latin breaks before it", "ok好吗", 50, {"ok好", "吗"}},
      {"spaces hang past the edge", "abcde     fgh", 50, {"abcde", "fgh"}},
      {"a newline always breaks; blank lines stay", "ab\n\ncd", 100, {"ab", "", "cd"}},
      {"leading spaces of a wrapped word are dropped", "abcde  fghij", 50, {"abcde", "fghij"}},
      {"exactly full fits", "abcde", 50, {"abcde"}},
      {"no width: no wrapping", "hello big world", 0, {"hello big world"}},
  };
  engine::Engine engine;
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Text* text = Widgets::Label(nullptr, "T", c.text, {c.width, 400});
    text->setFontSize(20);
    EXPECT_EQ(text->lines(), c.lines);
    // Blank lines count towards the height as well: "ab", "" and "cd" give 60.
    EXPECT_FLOAT_EQ(text->preferredHeight(), float(c.lines.size()) * 20);
  }
}

TEST(TextTest, OverflowLineSpacingAndPreferredSizes) {
  engine::Engine engine;
  Text* text = Widgets::Label(nullptr, "T", "hello big world", {100, 400});
  text->setFontSize(20);
  // The preferred width is the unwrapped one; the height follows the wrapping at the width.
  EXPECT_FLOAT_EQ(text->preferredWidth(), 150);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 40);
  // Four characters fit in 40. "o big" would need 50, so "o" stands alone after the broken word,
  // and five lines of 20 make 100.
  EXPECT_FLOAT_EQ(text->GetPreferredHeight(40), 100);  // "hell" "o" "big" "worl" "d"
  // The spacing multiplies the height of each line: 2 x 20 x 1.5 = 60, and 30 once overflow leaves
  // a single line.
  text->setLineSpacing(1.5f);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 60);
  text->setHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
  EXPECT_EQ(text->lines(), std::vector<std::string>{"hello big world"});
  EXPECT_FLOAT_EQ(text->preferredHeight(), 30);
}

// min and max bound the font size tried, and `expected` is the size chosen.
struct FitCase {
  const char* name;
  const char* text;
  glm::vec2 box;
  int min, max, expected;
};

// Four wide characters across 200 allow size 50. In the 100 x 100 box the same size puts two on
// each of two lines and fills it exactly; at 51 only one would fit on a line, and four lines are
// too high. If even the minimum does not fit, the minimum is used.
TEST(TextTest, BestFitTakesTheLargestSizeThatFits) {
  const std::vector<FitCase> cases = {
      {"one line limited by width", "确定购买", {200, 100}, 10, 60, 50},
      {"one line limited by height", "确定", {400, 32}, 10, 60, 32},
      {"wraps onto more lines before shrinking", "确定购买", {100, 100}, 10, 60, 50},
      {"the maximum caps it", "a", {500, 500}, 10, 40, 40},
      {"nothing fits: the minimum", "很长很长很长很长很长很长的一句话", {20, 10}, 10, 40, 10},
  };
  engine::Engine engine;
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Text* text = Widgets::Label(nullptr, "T", c.text, c.box);
    text->setResizeTextForBestFit(true);
    text->setResizeTextRange(c.min, c.max);
    EXPECT_EQ(text->cachedFontSize(), c.expected);
    // The layout still asks for room at the text's own size.
    EXPECT_FLOAT_EQ(text->preferredWidth(), text->MeasureWidth(text->printedText()));
  }
}

}  // namespace
}  // namespace lumivale::ui
