// Finger guessing as two players play it: the avatar menu's entry or the server's challenge opens
// the popup, the chosen hand goes out against the opponent, and the outcome floats both hands over
// the avatars for three seconds without turning with them.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "games/common/finger.h"
#include "scene/avatars/player_property.h"
#include "scene/decorations/caiquan_bar.h"
#include "scene/menus/interaction_menu.h"
#include "scene/menus/interaction_menu_opener.h"
#include "scene/players/singleton_common.h"
#include "scene/walking/tap_openers.h"
#include "support/panel_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

constexpr const char* kPopup = "Canvas/FingerPanel(Clone)";
constexpr int32_t kTom = 5300;

// Sets up the player and a second avatar, Tom, each with the bar that carries a hand. Tests either
// choose a hand in the popup or push an outcome, then look at the frames or at the scene.
class FingerTest : public testing::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    engine::GameObject::Create("InteractionMenuOpener")->AddComponent<InteractionMenuOpener>();
    engine::GameObject::Create("GameCommonOpeners")->AddComponent<FingerOpener>();
    player->AddComponent<CaiquanBar>();
    tom = engine::GameObject::Create("tom");
    tom->setTag("OnlinePlayer");
    auto* p = tom->AddComponent<PlayerProperty>();
    p->user_id = kTom;
    p->nickname = "Tom";
    tom->AddComponent<CaiquanBar>();
    tom->transform().setPosition({4, 0, 3});
    // Messages name players by id alone, so Tom must be registered under his for an outcome to
    // find his avatar.
    SingletonCommon::GetInstance()->RegisterOnlineObj(kTom, tom);
    engine.step(kFrame);
  }
  void TearDown() override {
    // Instance is static and outlives the test, so it is cleared before the base fixture takes the
    // scene down.
    InteractionMenuOpener::Instance.reset();
    PanelFixture::TearDown();
  }
  // Waits until the log shows one more line for this command than before the push, so an earlier
  // message with the same command cannot end the wait. One more frame lets the scene react.
  void deliver(const std::string& cmd, const std::string& body) {
    const size_t before = logCount("args==" + cmd);
    server.pushFrame(cmd, body);
    ASSERT_TRUE(runUntil([&] { return logCount("args==" + cmd) > before; }, 1)) << cmd;
    engine.step(kFrame);
  }
  bool popupClosed() {
    return runUntil([] { return FingerCtrl::Instance.get() == nullptr; }, 2);
  }
  // Counts the scene's root objects with one of the names, leaving out those marked for
  // destruction, so that a replaced hand is not counted beside its successor.
  size_t rootsNamed(std::initializer_list<std::string_view> names) {
    size_t n = 0;
    for (engine::GameObject* go : engine.activeScene().rootObjects())
      for (std::string_view name : names) n += go->name() == name && !go->pendingDestroy();
    return n;
  }
  size_t handsInScene() { return rootsNamed({"shi", "jian", "bu"}); }
  engine::GameObject* tom = nullptr;
};

TEST_F(FingerTest, TheMenusEntryOpensThePopupAndTheChosenHandGoesAgainstTheTappedPlayer) {
  // The answer is prepared before the menu opens, because opening it sends the friend check.
  web.answerOnce("/invoke/friend/checkIsFriend", R"({"is_friend":0})");
  TapOpeners::slots().openInteractionMenu(*tom);
  ASSERT_TRUE(waitForWeb("/invoke/friend/checkIsFriend"));
  ASSERT_TRUE(uitest::Click("Canvas/InteractionMenu(Clone)/Btn_showFinger"));
  ASSERT_TRUE(runUntil([] { return FingerCtrl::Instance.get() != nullptr; }, 2));
  EXPECT_TRUE(runUntil([] { return InteractionMenuCtl::Instance.get() == nullptr; }, 2)) << "the menu closes itself";

  ASSERT_TRUE(uitest::Click(std::string(kPopup) + "/BtnJian"));
  ASSERT_TRUE(waitForFrames("tc", 1));
  // The frame has no space before 5300, whereas the text from challengeText has one before the id.
  // The two are therefore compared with different strings.
  EXPECT_EQ(server.framesOf("tc").back().body, R"({"finger":2,"user_id":5300})");
  EXPECT_EQ(finger::challengeText(2, 57), R"({"finger":2,"user_id": 57})") << "the text handed to the sender";
  EXPECT_TRUE(popupClosed());
}

TEST_F(FingerTest, AChallengeOpensThePopupForTheChallengerAndASecondOneOnlyChangesTheOpponent) {
  deliver("tc", R"({"user_id":7001})");
  ASSERT_NE(FingerCtrl::Instance.get(), nullptr);
  // The popup is still open when the second challenge arrives. It must stay the only one but take
  // the new opponent, so the rock chosen below goes to 7002 and not to 7001.
  deliver("tc", R"({"user_id":7002})");
  engine::GameObject* canvas = engine::GameObject::Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  size_t popups = 0;
  for (size_t i = 0; i < canvas->childCount(); ++i) popups += canvas->child(i)->name() == "FingerPanel(Clone)";
  EXPECT_EQ(popups, 1u);
  ASSERT_TRUE(uitest::Click(std::string(kPopup) + "/BtnShiTou"));
  ASSERT_TRUE(waitForFrames("tc", 1));
  EXPECT_EQ(bodies("tc"), (std::vector<Json>{Json{{"finger", 3}, {"user_id", 7002}}}));
  EXPECT_TRUE(popupClosed());

  // Closing without a hand sends nothing.
  deliver("tc", R"({"user_id":7003})");
  ASSERT_TRUE(uitest::Click(std::string(kPopup) + "/BtnClose"));
  EXPECT_TRUE(popupClosed());
  engine.advance(0.5);
  // The one frame is the hand sent earlier in this test; closing the popup adds none.
  EXPECT_EQ(server.framesOf("tc").size(), 1u);
}

TEST_F(FingerTest, TheOutcomeFloatsBothHandsOverTheAvatarsUnturnedForThreeSeconds) {
  // Each player has a separate hand code: Tom's 2 shows "jian" over him and the player's 1 shows
  // "bu".
  deliver("td", R"({"from_user_id":5300,"from_nickname":"Tom","from_finger":2,"user_id":4100,"nickname":"Me","finger":1})");
  CaiquanBar* toms = tom->GetComponent<CaiquanBar>();
  CaiquanBar* mine = player->GetComponent<CaiquanBar>();
  ASSERT_TRUE(toms->pointGo && mine->pointGo) << "the packaged hand models";
  EXPECT_EQ(toms->pointGo->name(), "jian");
  EXPECT_EQ(mine->pointGo->name(), "bu");

  // The avatar walks and turns; its hand follows without turning.
  tom->transform().setPosition({6, 0, 1});
  tom->transform().setEulerAngles({0, 135, 0});
  engine.step(kFrame);
  // The offset is added in world axes. If the hand were turned with the avatar by 135 degrees, a
  // sideways offset would turn too.
  EXPECT_NEAR(glm::distance(toms->pointGo->transform().position(), glm::vec3(6, 0, 1) + toms->offset), 0, 1e-4f);
  const glm::quat r = toms->pointGo->transform().rotation();
  // A quaternion and its negative are the same rotation, so the absolute value of w is compared
  // with 1, which means no turn at all.
  EXPECT_NEAR(std::abs(r.w), 1, 1e-5f) << "aligned with the world";

  // A second outcome replaces the hands instead of leaving the first floating.
  deliver("td", R"({"from_user_id":5300,"from_nickname":"Tom","from_finger":3,"user_id":4100,"nickname":"Me","finger":3})");
  EXPECT_EQ(toms->pointGo->name(), "shi");
  // Two hands and not four: the first pair has to be removed when the second outcome arrives.
  EXPECT_EQ(handsInScene(), 2u);
  // Looks at 2.9 and then 3.2 seconds after the second outcome, one on each side of the three
  // seconds.
  engine.advance(2.9);
  EXPECT_TRUE(toms->pointGo);
  engine.advance(0.3);
  EXPECT_FALSE(toms->pointGo);
  EXPECT_FALSE(mine->pointGo);
  EXPECT_EQ(handsInScene(), 0u);

  // A code outside 1..3 shows the rock.
  mine->initPointGo(7);
  ASSERT_TRUE(mine->pointGo);
  EXPECT_EQ(mine->pointGo->name(), "shi");
}

}  // namespace
}  // namespace lumivale
