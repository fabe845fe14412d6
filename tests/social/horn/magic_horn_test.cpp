// Loudspeaker messages: the markup scanner against the host's pattern, and banners as the host
// hands messages over, on the simulated clock.

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "core/host/host_entry.h"
#include "core/state/base_data.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "social/family/family_fixture.h"
#include "social/horn/horn_markup.h"
#include "social/horn/magic_horn.h"
#include "support/ui_driver.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale {
namespace {

// Each pair is an input and the expected text. A tag needs a known lower-case name, a value that
// is not empty and its own closing tag.
TEST(HornMarkupTest, TagsComeOutOnlyWhenClosedAndNotNested) {
  const std::pair<const char*, const char*> cases[] = {
      {"[uv=123]Ann[/uv] says hi", "Ann says hi"},
      {"[cl=ff0000]red[/cl] and [uv=5]Bo[/uv]", "red and Bo"},
      {"[uv=1]a[/uv][uv=1]a[/uv]", "aa"},
      {"[ft=1][/ft]x", "x"},
      {"[xb=/]斜[/xb]", "斜"},
      {"plain text", "plain text"},
      {"", ""},
      // Unchanged.
      {"[uv=123]Ann", "[uv=123]Ann"},
      {"[cl=ff0000][uv=5]Bo[/uv][/cl]", "[cl=ff0000][uv=5]Bo[/uv][/cl]"},
      {"[xy=1]a[/xy]", "[xy=1]a[/xy]"},
      {"[UV=1]a[/UV]", "[UV=1]a[/UV]"},
      {"[uv=]a[/uv]", "[uv=]a[/uv]"},
      {"[uv=1]a[/cl]", "[uv=1]a[/cl]"},
      // A stray "]" before a tag moves the rule's inner text: nothing matches, nothing changes.
      {"a] [uv=1]x[/uv]", "a] [uv=1]x[/uv]"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(HornMarkup::filterContent(in), out) << in;
}

// The reference: the host's pattern through a backtracking engine and the rule as written.
std::string byPattern(const std::string& content, std::vector<HornMarkup::Match>* found) {
  // Static, so that the pattern is compiled once and not in each of the 20000 rounds that call
  // this.
  static const std::regex pattern(HornMarkup::createCodeReg());
  std::string result = content;
  size_t pos = 0;
  bool unchanged = false;
  for (auto it = std::sregex_iterator(content.begin(), content.end(), pattern); it != std::sregex_iterator(); ++it) {
    const auto start = static_cast<size_t>(it->position());
    found->push_back({start, start + static_cast<size_t>(it->length())});
    // Once the rule has given up, the loop goes on only to collect the matches, as the caller
    // compares the whole list.
    if (unchanged) continue;
    // The two letters after "[" name the tag: "[uv=1]" gives "[/uv]".
    const std::string closing = "[/" + content.substr(start + 1, 2) + "]";
    // This is the first "]" from pos on, not the one of the match. In "a] [uv=1]x[/uv]" it is at
    // index 1, so the inner text becomes " [uv=1]x". The whole built from it does not occur in the
    // text, and nothing is replaced.
    const size_t bracket = content.find(']', pos);
    const size_t close = content.find(closing, pos);
    // One tag without a closing part after its bracket undoes the earlier removals too:
    // "[uv=1]a[/uv][uv=2]b" comes back as it was.
    if (close == std::string::npos || close < bracket + 1) {
      unchanged = true;
      continue;
    }
    const std::string inner = content.substr(bracket + 1, close - bracket - 1);
    const std::string whole = it->str() + inner + closing;
    // Replaces equal pairs in one go: for "[uv=1]a[/uv][uv=1]a[/uv]" the first match already
    // yields "aa". The search resumes behind the inserted inner text.
    for (size_t at = 0; (at = result.find(whole, at)) != std::string::npos; at += inner.size())
      result.replace(at, whole.size(), inner);
    // Counts in the original content, which is the text searched above; the result has already
    // become shorter.
    pos = close + closing.size();
  }
  return unchanged ? content : result;
}

// Compares the scanner with byPattern() on random texts of up to eight pieces. The pieces include
// halves such as "[u" and "v=2]", which join into a whole tag only by chance.
TEST(HornMarkupTest, TheScannerFindsThePatternsMatchesAndTheRulesResult) {
  const char* pieces[] = {"[uv=1]", "[/uv]", "[cl=2]", "[/cl]", "[xy=3]", "[uv=", "[cl=", "[/", "uv", "=", "]",
                          "[",      "a",     "/",      "b",     "[UV=1]", "v=2]", "[u",   "好"};
  // A fixed seed repeats the same texts on every run, so a failure can be reproduced.
  std::mt19937 random(35);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int n = static_cast<int>(random() % 9);
    for (int i = 0; i < n; ++i) text += pieces[random() % std::size(pieces)];
    std::vector<HornMarkup::Match> expected;
    const std::string want = byPattern(text, &expected);
    const auto got = HornMarkup::openingTags(text);
    ASSERT_EQ(got.size(), expected.size()) << text;
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].start, expected[i].start) << text;
      ASSERT_EQ(got[i].end, expected[i].end) << text;
    }
    ASSERT_EQ(HornMarkup::filterContent(text), want) << text;
    // The two filters are separate entry points, and both have to agree with the reference.
    ASSERT_EQ(HornMarkup::filterContentByRule(text), want) << text;
  }
}

TEST(HornMarkupTest, AnOpenTagWithALongTailIsNoMatch) {
  // The pattern backtracks exponentially here; the scanner gives up at the missing "]".
  const std::string tail = "[uv=" + std::string(100000, '/');
  EXPECT_TRUE(HornMarkup::openingTags(tail).empty());
  EXPECT_EQ(HornMarkup::filterContent(tail), tail);
  // With the bracket added, the 100000 slashes become the value of a proper tag, and only its
  // inner text is left.
  const std::string closed = tail + "]x[/uv]";
  EXPECT_EQ(HornMarkup::filterContent(closed), "x");
}

class MagicHornTest : public testing::FamilyFixture {
 protected:
  static std::string message(int32_t id, const std::string& name, const std::string& content, int32_t sex = 0) {
    return Json{{"sender_id", id}, {"content", content}, {"sender_sex", sex}, {"sender_nickname", name}}.dump();
  }
  static void horn(const std::string& text) { HostEntry::Call("BaseData", "ShowMagicHorn", text); }
  // Lists the direct children of the canvas in their order. The tests rely on the newest banner
  // being the last. Without a canvas the list is empty.
  static std::vector<engine::GameObject*> banners() {
    std::vector<engine::GameObject*> out;
    if (engine::GameObject* canvas = engine::GameObject::Find("Canvas"))
      for (size_t i = 0; i < canvas->childCount(); ++i)
        if (canvas->child(i)->name() == "HornEffects(Clone)") out.push_back(canvas->child(i));
    return out;
  }
  static std::string read(engine::GameObject* banner, const char* child) { return uitest::Read(banner->FindChild(child)); }
};

// All three messages arrive at the same moment, so the later ones have to wait in the queue. The
// last is an unclosed tag and must appear unchanged.
TEST_F(MagicHornTest, ThreeMessagesTogetherShowEveryFiveSecondsAndEachLivesTen) {
  ASSERT_NE(BaseData::instance.get(), nullptr);
  const double start = engine::Time::time();
  horn(message(123, "Ann", "[uv=123]Ann[/uv] says hi"));
  horn(message(5, "Bo", "[cl=ff0000]red[/cl] and [uv=5]Bo[/uv]"));
  horn(message(6, "Cy", "[uv=6]unclosed"));
  ASSERT_EQ(banners().size(), 1u) << "the first is shown at once";
  EXPECT_EQ(read(banners()[0], "Name Text"), "Ann:");
  EXPECT_EQ(read(banners()[0], "Content Text"), "Ann says hi");
  // With rich text off, markup that a sender types is shown as plain characters.
  EXPECT_FALSE(banners()[0]->FindChild("Content Text")->GetComponent<ui::Text>()->supportRichText());

  size_t made = 1;
  const HornEffectsController* last = HornEffectsController::instance.get();
  size_t most = 1;
  const auto times = timesWhen(
      [&] {
        // A new banner is recognised by the controller's instance changing to another one that is
        // not null. The count starts at 1 for the banner already up, so two changes are expected.
        if (HornEffectsController::instance.get() != last && HornEffectsController::instance.get()) {
          last = HornEffectsController::instance.get();
          ++made;
        }
        most = std::max(most, banners().size());
        return made;
      },
      10.5);
  ASSERT_EQ(times.size(), 2u);
  // Each wait of 5 s runs over by a frame before the next banner appears, and the overruns add up:
  // one frame for the second, two for the third.
  EXPECT_NEAR(times[0] - start, 5 + kFrame, kFrame * 1.01);
  EXPECT_NEAR(times[1] - start, 10 + 2 * kFrame, kFrame * 1.01);
  EXPECT_EQ(most, 2u) << "at most two banners at a time";
  ASSERT_EQ(banners().size(), 2u) << "the first went at 10 s";
  EXPECT_EQ(read(banners()[0], "Content Text"), "red and Bo");
  EXPECT_EQ(read(banners()[1], "Content Text"), "[uv=6]unclosed");
  EXPECT_EQ(read(banners()[1], "Name Text"), "Cy:");

  // The task ended with the queue; a message after its end shows at once.
  engine.advance(5.5);
  EXPECT_FALSE(BaseData::instance->isScrolling);
  horn(message(7, "Di", "hello"));
  // By now the second banner has gone as well; the two are the third, which is still within its
  // ten seconds, and the new one.
  EXPECT_EQ(banners().size(), 2u);
}

// The skipped message costs no waiting time: the one after it is shown at once. Its sender_id is a
// string, which is accepted too.
TEST_F(MagicHornTest, AMessageLackingAKeyIsSkippedAndTheQueueGoesOn) {
  horn(R"({"sender_id":1,"content":"no sex or name"})");
  horn(R"({"sender_id":"2","content":"ok","sender_sex":1,"sender_nickname":"Ed"})");
  ASSERT_EQ(banners().size(), 1u);
  EXPECT_EQ(read(banners()[0], "Content Text"), "ok");
  // The queue is empty, but the pause after the shown banner is still running, and that keeps the
  // flag set.
  EXPECT_TRUE(BaseData::instance->isScrolling);
  EXPECT_TRUE(BaseData::instance->m_MsgQueue.empty());
}

TEST_F(MagicHornTest, TheBannerShowsTheSendersPictureAndItsTapOpensTheSendersPage) {
  web.serveFile("/resources/character/0/123.png", png(30));
  horn(message(123, "Ann", "hi"));
  ASSERT_EQ(banners().size(), 1u);
  ui::Image* face = banners()[0]->FindChild("Image")->GetComponent<ui::Image>();
  // The picture is downloaded after the banner appears, so the sprite is null until then.
  ASSERT_TRUE(runUntilAnswered([&] { return face->sprite != nullptr; }, 5));
  EXPECT_EQ(face->sprite->texture()->width(), 2);

  // The banner's middle is the tap area, at (540, 1380) of the screen.
  const glm::vec2 centre = uitest::ScreenCenter(*banners()[0]);
  EXPECT_NEAR(centre.x, 540, 1);
  EXPECT_NEAR(centre.y, 1380, 1);
  ASSERT_TRUE(uitest::Tap(banners()[0]));
  EXPECT_EQ(hostCalls("showOtherInfo", {int32_t{123}}), 1u);
  // Long enough for the first banner to go and for the pause to end, so the next message shows at
  // once.
  engine.advance(10.2);

  // Bytes that are no picture: the packaged figure of the sender's sex; a failed download: the
  // template's picture; sender 0: a tap does nothing.
  web.serveFile("/resources/character/0/77.png", {'n', 'o'});
  horn(message(77, "Fay", "a", 0));
  // The old pointer belonged to the banner that has gone, so the image is fetched again from the
  // newest one.
  face = banners().back()->FindChild("Image")->GetComponent<ui::Image>();
  ASSERT_TRUE(runUntilAnswered([&] { return face->sprite != nullptr; }, 5));
  EXPECT_EQ(face->sprite->texture(), engine::Resources::LoadTexture("Player/default_female"));
  // Passes the 5 s between banners but not the 10 s a banner lives, so the next message shows
  // beside the previous one.
  engine.advance(5.1);
  horn(message(0, "Sys", "b", 1));
  // Gives the download time to fail. No picture is served for sender 0, and the sprite stays
  // unset.
  engine.advance(1);
  ASSERT_FALSE(banners().empty());
  EXPECT_EQ(banners().back()->FindChild("Image")->GetComponent<ui::Image>()->sprite, nullptr);
  // The earlier tap already made one call, so the check is that this number does not grow.
  const size_t pages = host.callsTo("showOtherInfo").size();
  uitest::Tap(banners().back());
  EXPECT_EQ(host.callsTo("showOtherInfo").size(), pages);
}

}  // namespace
}  // namespace lumivale
