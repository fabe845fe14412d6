// Mining spots as the user digs one: the prompt at the spot, the claim, the countdown of the
// server's length and the find shown in the prompt.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/pickup_slots.h"
#include "engine/game_object.h"
#include "farm/activities/activity_fixture.h"
#include "farm/activities/mining/grid_mining.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

// The tests append child names to these paths, so a renamed panel or child shows up as a path that
// finds nothing.
constexpr const char* kTip = "Canvas/GridMiningTipPanel(Clone)";
constexpr const char* kWorking = "Canvas/GridMiningWorkingPanel(Clone)";

class MiningTest : public testing::ActivityFixture {
 protected:
  // Asks for activeInHierarchy, so an object that is on under a parent that is off counts as
  // hidden, as does a path that finds nothing.
  bool shown(const std::string& path) {
    engine::GameObject* o = uitest::FindPath(path);
    return o && o->activeInHierarchy();
  }
  // The countdown texts shown until "hr" goes out, each once.
  std::vector<std::string> countdownUntilAsked(size_t asked) {
    // A text is added only when it differs from the last one added, so a value that came back
    // later would be listed again and fail the comparison.
    std::vector<std::string> seen;
    // `asked` is the total of "hr" frames since the test began, not the number of new ones. The
    // 480 steps bound the loop, so a panel that never asks ends it instead of hanging the test.
    for (int i = 0; i < 60 * 8 && server.framesOf("hr").size() < asked; ++i) {
      if (GridMiningWorking::Instance.get()) {
        const std::string t = uitest::Read(std::string(kWorking) + "/time_text");
        if (!t.empty() && (seen.empty() || seen.back() != t)) seen.push_back(t);
      }
      engine.step(kFrame);
    }
    return seen;
  }
};

TEST_F(MiningTest, OkOnTheSpotsPromptClaimsItOnceAndCancelSendsNothing) {
  // The prompt for r0 is closed without OK. That it sent nothing is proven by the last line of the
  // test, where a claim for r0 would stand in the list.
  TapOpeners::slots().openWaKuang("r0");
  engine.stepFrames(2);
  ASSERT_NE(GridMiningTip::Instance.get(), nullptr);
  ASSERT_TRUE(uitest::Click(std::string(kTip) + "/BtnClose"));
  ASSERT_TRUE(runUntil([] { return !GridMiningTip::Instance.get(); }, 2));

  TapOpeners::slots().openWaKuang("r1");
  engine.stepFrames(2);
  ASSERT_NE(GridMiningTip::Instance.get(), nullptr);
  EXPECT_EQ(uitest::Read(std::string(kTip) + "/tip_text"), GridMiningTip::kAsk);
  EXPECT_FALSE(shown(std::string(kTip) + "/prod_panel"));
  ASSERT_TRUE(uitest::Click(std::string(kTip) + "/BtnOk"));
  ASSERT_TRUE(waitForFrames("hs", 1));
  ASSERT_TRUE(runUntil([] { return !GridMiningTip::Instance.get(); }, 2));
  // Leaves time for a second claim to arrive before the whole list of "hs" bodies is compared with
  // the single expected one.
  engine.advance(0.5);
  EXPECT_EQ(bodies("hs"), (std::vector<Json>{Json{{"rand_str", "r1"}}}));
}

TEST_F(MiningTest, TheDiggersCountdownShowsTheWholeSecondsLeftThenAsksForTheFind) {
  // The user id alone differs from the user's own, which is enough for the message to open no
  // working panel.
  push("hs", Json{{"user_id", kOwnId + 1}, {"rand_str", "other"}, {"countdown", 5}});
  EXPECT_EQ(GridMiningWorking::Instance.get(), nullptr) << "another user's dig";

  push("hs", Json{{"user_id", kOwnId}, {"rand_str", "r1"}, {"countdown", 5}});
  ASSERT_NE(GridMiningWorking::Instance.get(), nullptr);
  EXPECT_FALSE(shown(std::string(kWorking) + "/BtnOk"));
  EXPECT_FALSE(shown(std::string(kWorking) + "/BtnClose"));
  EXPECT_TRUE(GridMiningWorking::Instance->workAnimation->enabled());
  // Five seconds give "4" as the first text read, and "0" is still seen before the request goes
  // out. The argument is 1 because no "hr" has been sent so far.
  EXPECT_EQ(countdownUntilAsked(1), (std::vector<std::string>{"4", "3", "2", "1", "0"}));
  EXPECT_EQ(bodies("hr"), (std::vector<Json>{Json{{"rand_str", "r1"}}}));
  ASSERT_TRUE(runUntil([] { return !GridMiningWorking::Instance.get(); }, 2));

  // No time at all: the find is asked for at once.
  push("hs", Json{{"user_id", kOwnId}, {"rand_str", "r2"}, {"countdown", 0}});
  // The count is 2 because the r1 dig already asked once. The short limit of 0.2 tells asking at
  // once from asking after a first second.
  ASSERT_TRUE(waitForFrames("hr", 2, 0.2));
  EXPECT_EQ(bodies("hr").back(), (Json{{"rand_str", "r2"}}));
  engine.advance(1);
  EXPECT_EQ(server.framesOf("hr").size(), 2u);
}

TEST_F(MiningTest, TheFindOrNothingShowsInThePromptWhoseOkThenOnlyCloses) {
  // An empty sp_id and a missing one both mean nothing was found, even when a name comes along.
  // The product case has no tip because the tip text is hidden there.
  const struct {
    Json reply;
    bool product;
    const char* tip;
  } cases[] = {{Json{{"sp_id", "ks1"}, {"name", "水晶矿石"}}, true, nullptr},
               {Json{{"sp_id", ""}, {"name", ""}}, false, GridMiningTip::kNothing},
               {Json{{"name", "x"}}, false, GridMiningTip::kNothing}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    // No dig runs here: the "hr" message opens the prompt by itself.
    push("hr", c.reply);
    ASSERT_NE(GridMiningTip::Instance.get(), nullptr);
    EXPECT_TRUE(GridMiningTip::Instance->isEnd);
    EXPECT_EQ(shown(std::string(kTip) + "/prod_panel"), c.product);
    if (c.product) {
      EXPECT_EQ(uitest::Read(std::string(kTip) + "/prod_panel/name_text"), "水晶矿石");
      auto* picture = GridMiningTip::Instance->sp_img.get();
      ASSERT_TRUE(picture && picture->sprite);
      EXPECT_EQ(picture->sprite->name, "ks1") << "the packaged Prop/ks1";
      EXPECT_FALSE(shown(std::string(kTip) + "/tip_text"));
    } else {
      EXPECT_EQ(uitest::Read(std::string(kTip) + "/tip_text"), c.tip);
    }
    // The prompt has to be gone before the next case, or that case's check for an open prompt
    // could be met by the old one.
    ASSERT_TRUE(uitest::Click(std::string(kTip) + "/BtnOk"));
    ASSERT_TRUE(runUntil([] { return !GridMiningTip::Instance.get(); }, 2));
  }
  engine.advance(0.5);
  EXPECT_TRUE(server.framesOf("hs").empty()) << "OK on a result sends nothing";
}

}  // namespace
}  // namespace lumivale
