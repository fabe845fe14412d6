// The daily prize wheel as the user spins it: the bottom bar's entry, the prizes, the cool-down
// clock, the spin that stops on the server's prize, the flight and the toasts.

#include <gtest/gtest.h>

#include "engine/component_registry.h"
#include "engine/transform.h"
#include "farm/activities/activity_fixture.h"
#include "farm/activities/wheel/fortunate_grid.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

class WheelTest : public testing::ActivityFixture {
 protected:
  // Slot i gets id "p" plus i and amount i, so a value read back from the wheel tells which slot
  // it came from. Slot 5 is then replaced by "hua" with amount 3, the prize the spin test draws.
  void SetUp() override {
    ActivityFixture::SetUp();
    Json list = Json::array();
    for (int i = 0; i < 16; ++i) list.push_back(Json{{"sp_id", "p" + std::to_string(i)}, {"name", "奖" + std::to_string(i)}, {"amount", i}});
    list[5] = Json{{"sp_id", "hua"}, {"name", "花"}, {"amount", 3}};
    prizes = Json{{"list", list}};
    web.answer("/invoke/activity/huanLeSong", prizes.dump());
  }
  // Clicks the real entry, so a test has to create a FortunateOpener with its button first. A
  // missing button is a non-fatal failure and gives null, which callers must assert on before
  // using the wheel.
  FortunateGrid* open() {
    auto* button = uitest::FindPath("Canvas/BtnFortunate");
    EXPECT_NE(button, nullptr) << "the bottom bar's entry";
    if (!button) return nullptr;
    EXPECT_EQ(uitest::ScreenCenter(*button), glm::vec2(660, 80)) << "as the README says";
    uitest::Click(button);
    engine.stepFrames(2);
    return FortunateGrid::Instance.get();
  }
  // The wheel opened by an opener that has no button.
  FortunateGrid* openByCode() {
    // AddComponent has to come first, because the next line reaches the opener through its static
    // Instance.
    engine::GameObject::Find("ActivityOpeners")->AddComponent<FortunateOpener>();
    FortunateOpener::Instance->open();
    engine.stepFrames(2);
    return FortunateGrid::Instance.get();
  }
  // Steps until the spin and the flight are over.
  void spinToTheEnd(FortunateGrid& wheel) {
    // The cap of 3600 steps keeps a wheel that never stops from hanging the run; the expectation
    // after the loop then reports it.
    for (int i = 0; i < 60 * 60 && (wheel.isSpinning || wheel.isAnimating); ++i) engine.step(kFrame);
    EXPECT_FALSE(wheel.isSpinning || wheel.isAnimating);
  }
  // Kept as a member so that a test can alter the list. The web answer holds a dumped copy, so a
  // changed list must be registered again before the wheel opens.
  Json prizes;
};

TEST_F(WheelTest, TheCoolDownCountsDownToTheSpinButtonAndUsedUpSaysSoInRed) {
  auto* openers = engine::GameObject::Find("ActivityOpeners");
  // Built through the registry from JSON, so the button's name, label and position come from the
  // configuration.
  ASSERT_NE(engine::ComponentRegistry::Create("FortunateOpener", *openers,
                                              nlohmann::json::parse(R"({"button":{"name":"BtnFortunate","label":"抽奖","position":[120,80]}})")),
            nullptr);
  engine.stepFrames(2);
  FortunateGrid* wheel = open();
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(formOf("/invoke/activity/huanLeSong"), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}}));
  ASSERT_TRUE(waitForFrames("bq", 1));
  EXPECT_EQ(uitest::Read("Canvas/FortunatePanel(Clone)/Item5/amountText"), "3");

  push("bq", Json{{"minutes", 1}});
  // Minutes from the server are kept as seconds: 1 becomes 60, and 3 becomes 180 further down.
  EXPECT_EQ(FortunateOpener::Instance->MyTime, 60);
  const std::string time = "Canvas/FortunatePanel(Clone)/timeText";
  EXPECT_EQ(uitest::Read(time), "<color=#008000ff>01:00</color>");
  EXPECT_FALSE(wheel->spinButton->activeSelf());
  std::vector<std::string> shown;
  // Notes the clock text only when it changes. The loop ends as soon as the spin button appears,
  // before another read, so the list runs from 01:00 to 00:01, which makes 60 entries and no
  // 00:00.
  for (int i = 0; i < 70 * 60 && !wheel->spinButton->activeSelf(); ++i) {
    const std::string t = uitest::Read(time);
    if (shown.empty() || shown.back() != t) shown.push_back(t);
    engine.step(kFrame);
  }
  ASSERT_EQ(shown.size(), 60u) << "a second a step";
  EXPECT_EQ(shown.back(), "<color=#008000ff>00:01</color>");
  EXPECT_TRUE(wheel->spinButton->activeSelf());
  EXPECT_FALSE(uitest::FindPath(time)->activeSelf());

  push("bq", Json{{"minutes", -1}});
  EXPECT_EQ(uitest::Read(time), "<color=#ff0000ff>今天抽检次数已用完!</color>");
  EXPECT_FALSE(wheel->spinButton->activeSelf());
  // A value below -1 is stored as it came, not multiplied by 60, and leaves the text alone.
  push("bq", Json{{"minutes", -2}});
  EXPECT_EQ(FortunateOpener::Instance->MyTime, -2);
  EXPECT_EQ(uitest::Read(time), "<color=#ff0000ff>今天抽检次数已用完!</color>") << "left as it was";
  push("bq", Json{{"minutes", 3}});
  EXPECT_EQ(FortunateOpener::Instance->MyTime, 180);
}

TEST_F(WheelTest, ASpinStopsOnTheDrawnSlotWhateverTheLapsThenFliesAndToasts) {
  FortunateGrid* wheel = openByCode();
  ASSERT_NE(wheel, nullptr);
  push("bq", Json{{"minutes", 0}});
  ASSERT_TRUE(wheel->spinButton->activeSelf());
  EXPECT_EQ(uitest::ScreenCenter(*wheel->spinButton.get()), glm::vec2(390, 490)) << "as the README says";
  // Taken before the first spin, so a drift left by any of the four flights would show.
  const glm::vec3 home = wheel->itemsObjects[5]->transform().position();
  for (int spin = 0; spin < 4; ++spin) {
    // Frames add up over the spins, so each round measures from its own start. The same sent + 1
    // later proves that the second press added nothing.
    const size_t sent = server.framesOf("br").size();
    ASSERT_TRUE(uitest::Click("Canvas/FortunatePanel(Clone)/spinButton"));
    ASSERT_TRUE(waitForFrames("br", sent + 1));
    // The reply names the prize by id, not by slot; "hua" sits in slot 5, which is where
    // activeChoice must end.
    push("br", Json{{"sp_id", "hua"}, {"amount", 3}, {"name", "花"}});
    ASSERT_TRUE(wheel->isSpinning);
    // Pressing during a spin sends nothing.
    uitest::Click("Canvas/FortunatePanel(Clone)/spinButton");
    engine.stepFrames(2);
    EXPECT_EQ(server.framesOf("br").size(), sent + 1);
    spinToTheEnd(*wheel);
    EXPECT_EQ(wheel->activeChoice, 5) << "spin " << spin << ": whatever the laps";
    EXPECT_EQ(wheel->itemsObjects[5]->transform().position(), home) << "back after its flight";
  }
  EXPECT_EQ(toastCount("恭喜你获得了3个花"), 4u);
  EXPECT_EQ(toastCount(wheel->msgTip), 4u);
  EXPECT_EQ(wheel->won().sp_id, "hua");
}

TEST_F(WheelTest, APrizeTheWheelDoesNotListIsStillTheOneShownAndNamed) {
  // Erasing the first prize also moves "hua" from slot 5 to slot 4.
  prizes["list"].erase(prizes["list"].begin());  // 15 prizes for 16 slots: the template's look stays
  web.answer("/invoke/activity/huanLeSong", prizes.dump());
  FortunateGrid* wheel = openByCode();
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(uitest::Read("Canvas/FortunatePanel(Clone)/Item5/amountText"), "");
  EXPECT_EQ(wheel->finalDestination, wheel->choiceItemObj->transform().position()) << "the flight has its target";
  // Hands the result straight to the wheel without a server frame, under an id that no slot
  // carries.
  wheel->initSpinResult("gem", "宝石", 2);
  spinToTheEnd(*wheel);
  EXPECT_EQ(wheel->won().sp_id, "gem");
  EXPECT_EQ(uitest::Read("Canvas/FortunatePanel(Clone)/choiceItem/amountText"), "2");
  EXPECT_EQ(toastCount("恭喜你获得了2个宝石"), 1u);
  // Closing walks again.
  ASSERT_TRUE(uitest::Click("Canvas/FortunatePanel(Clone)/BtnClose"));
  settle(1);
  EXPECT_EQ(FortunateGrid::Instance.get(), nullptr);
}

}  // namespace
}  // namespace lumivale
