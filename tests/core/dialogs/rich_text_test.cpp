// The colour tags, as the interface texts read them.

#include <gtest/gtest.h>

#include <string>

#include "core/dialogs/rich_text.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "ui/text.h"

namespace lumivale {
namespace {

using Hex = RichText::HexColor;

// The text goes in between the tags as given: an empty one still gets both tags, and multi-byte
// characters come through unchanged.
TEST(RichTextTest, ColourTextWrapsTheTextInTheTagAndItsEnd) {
  EXPECT_EQ(Hex::GetColorText("abc", Hex::White), "<color=#ffffffff>abc</color>");
  EXPECT_EQ(Hex::GetColorText("", Hex::Red), "<color=#ff0000ff></color>");
  EXPECT_EQ(Hex::GetColorText("处理中...", Hex::White), "<color=#ffffffff>处理中...</color>");
}

// The tags are judged by effect, not by spelling: the text component has to read each one and
// colour a run with it.
TEST(RichTextTest, EveryTagColoursATextWithItsOwnValue) {
  engine::Engine engine;
  auto* text = engine::GameObject::Create("Label")->AddComponent<ui::Text>();
  struct Case {
    const char* tag;
    const char* hex;
  };
  // The table goes by the value each constant carries, in rrggbbaa order with a full alpha. Some
  // values are shared, as by Aqua and Cyan or Fuchsia and Magenta, so a colour read back does not
  // identify its constant.
  const Case cases[] = {
      {Hex::Red, "ff0000ff"},       {Hex::Aqua, "00ffffff"},      {Hex::Black, "000000ff"},
      {Hex::Blue, "0000ffff"},      {Hex::Brown, "a52a2aff"},     {Hex::Cyan, "00ffffff"},
      {Hex::DarkBlue, "0000a0ff"},  {Hex::Fuchsia, "ff00ffff"},   {Hex::Green, "008000ff"},
      {Hex::Grey, "808080ff"},      {Hex::LightBlue, "add8e6ff"}, {Hex::Lime, "00ff00ff"},
      {Hex::Yellow, "ffff00ff"},    {Hex::LightPink, "ffb6c1ff"}, {Hex::Violet, "ee82eeff"},
      {Hex::Purple, "800080ff"},    {Hex::Pink, "ffc0cbff"},      {Hex::Rosa, "ff5656ff"},
      {Hex::SkyBlue, "87ceebff"},   {Hex::MintCream, "00ff7fff"}, {Hex::Honeydew, "f0fff0ff"},
      {Hex::Magenta, "ff00ffff"},   {Hex::Beige, "6b8e23ff"},     {Hex::Gold, "ffd700ff"},
      {Hex::Orange, "ffa500ff"},    {Hex::Chocolate, "d2691eff"}, {Hex::Snow, "fffafaff"},
      {Hex::White, "ffffffff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    // An uncoloured character on each side shows that the colour both starts and stops at the
    // tags; that gives the three runs, with the coloured one at index 1.
    text->setText("前" + Hex::GetColorText("色", c.tag) + "后");
    EXPECT_EQ(text->printedText(), "前色后");
    const auto runs = text->runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "色");
    EXPECT_EQ(runs[1].color.ToHex(), c.hex);
  }
}

}  // namespace
}  // namespace lumivale
