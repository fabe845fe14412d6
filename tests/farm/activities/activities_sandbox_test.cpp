// The activities against the sandbox, as a user meets them: a fish landed at a spot of the outdoor
// scene, the bait shop, quitting, and the sandbox's captcha read off its picture's log line.

#include <gtest/gtest.h>

#include <mutex>
#include <regex>

#include "commands/socket_base_model.h"
#include "core/dialogs/result_tips.h"
#include "core/state/user.h"
#include "engine/time.h"
#include "core/host/host_entry.h"
#include "farm/activities/captcha/chest_box_valid.h"
#include "farm/activities/fishing/fish_explore.h"
#include "farm/activities/fishing/fish_game_manager.h"
#include "farm/activities/fishing/fish_popups.h"
#include "farm/activities/fishing/fish_status.h"
#include "farm/activities/wheel/fortunate_grid.h"
#include "sandbox_fishing.h"
#include "scene/walking/tap_openers.h"
#include "ui/rect_transform.h"
#include "sandbox_server.h"
#include "support/client_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

// Runs a real client against a sandbox server in the same process. SetUp brings the user to the
// outdoor scene with a fishing spot and the popup openers in place, so each test can begin with a
// click or an opener.
class ActivitiesSandboxTest : public testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    // The server has to start before the client, because settings() hands the client the ports
    // that the server is listening on.
    ASSERT_EQ(sandbox.start(), std::nullopt);
    startClient();
    ASSERT_TRUE(runUntilAnswered([&] { return SocketBaseModel::isFinshLogin; }, 5));
    // The sandbox's first user, as the web interface hands it over.
    User::instance = std::make_shared<User>();
    User::instance->user_id = 2000000;
    // The first room loads at start-up; then the host moves the user to the outdoor scene, with
    // its spots and the rooms' interface.
    ASSERT_TRUE(runUntilAnswered([&] { return engine.activeScene().name() == "shinei"; }, 20)) << engine.activeScene().name();
    ASSERT_TRUE(HostEntry::Call("BaseData", "Load",
                                R"({"sceneName":"outScene","jump":1,"sid":"1002","pos_x":"0","pos_y":"0","pos_z":"0"})"));
    // The scene's name alone is not enough: the tests need the spot object, so the wait covers
    // both.
    ASSERT_TRUE(runUntilAnswered([&] { return engine.activeScene().name() == "outScene" && engine::GameObject::Find("FishSpot_1"); }));
    spot = engine::GameObject::Find("FishSpot_1");
    ASSERT_NE(ChestBoxValidOpener::Instance.get(), nullptr) << "the scene's openers";
    // Equal limits fix the bite at 200 ms, so tests neither wait long nor depend on chance. The
    // values are static and outlive the test, which is why TearDown puts back 3 to 10 seconds.
    sandbox::SandboxFishing::biteMin = sandbox::SandboxFishing::biteMax = std::chrono::milliseconds(200);
    engine.step(kFrame);
  }
  void TearDown() override {
    sandbox::SandboxFishing::biteMin = std::chrono::milliseconds(3000);
    sandbox::SandboxFishing::biteMax = std::chrono::milliseconds(10000);
    User::resetStatics();
    ClientFixture::TearDown();
  }
  ClientSettings settings() const override {
    ClientSettings s = ClientFixture::settings();
    s.socketPort = sandbox.socketPort();
    s.webPort = sandbox.webPort();
    return s;
  }
  // The code of the sandbox's last captcha of the user, or "".
  std::string lastCode() {
    // The server's log callback appends under the same lock, as it may run on another thread while
    // the test reads.
    std::lock_guard lock(mutex_);
    const std::regex line("captcha of user \\d+: (\\d{4})");
    std::string code;
    for (const auto& l : lines_)
      if (std::smatch m; std::regex_search(l, m, line)) code = m[1];
    // Each match overwrites the one before, so after a second captcha this is the newer code.
    return code;
  }
  // Lets the given game time pass while the client keeps running; the limit is two seconds longer
  // than the wait, so a slow start does not cut it off.
  void settle(double seconds) {
    const double until = engine::Time::time() + seconds;
    runUntilAnswered([until] { return engine::Time::time() >= until; }, seconds + 2);
  }

  bool click(const std::string& path) { return uitest::Click(path); }
  // From the spot's start popup to the line in the water, with the first bait of the list.
  void cast() {
    // An ASSERT in here leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    TapOpeners::slots().openFishBegin(*spot);
    ASSERT_TRUE(click("Canvas/FishGameBeginPanel(Clone)/BtnBegin"));
    // The bait list comes from the server, and the OK button needs a chosen bait, so the click
    // waits until one is selected.
    ASSERT_TRUE(runUntilAnswered([] { return FishGameChose::Instance && FishGameChose::Instance->select_ItemData; }));
    ASSERT_TRUE(click("Canvas/FishGameChosePanel(Clone)/BtnOk"));
    // The cast is complete only when the status panel is up and the start popup has gone; a test
    // that clicks sooner could meet the old popup.
    ASSERT_TRUE(runUntilAnswered([] { return FishStatuManager::Instance && !FishGameBegin::Instance; }));
  }
  std::string statusText() { return uitest::Read("Canvas/FishStatuPanel(Clone)/infoText"); }

  engine::GameObject* spot = nullptr;
  std::mutex mutex_;
  std::vector<std::string> lines_;
  // Declared last on purpose of its callback: the mutex and the lines exist before the server can
  // log, and they are destroyed after it.
  sandbox::SandboxServer sandbox{{"127.0.0.1", 0,
                                  [this](std::string_view l) {
                                    std::lock_guard lock(mutex_);
                                    lines_.emplace_back(l);
                                  },
                                  0}};
};

TEST_F(ActivitiesSandboxTest, TheFishingCheckPassesWithTheDigitsOfThePictureOnly) {
  ChestBoxValidOpener::Instance->openValid("", 2);
  ASSERT_TRUE(runUntilAnswered([&] {
    return !lastCode().empty() && ChestBoxValidGrid::Instance && ChestBoxValidGrid::Instance->valid_img->sprite;
  }));
  const std::string code = lastCode();
  const ui::Sprite& picture = *ChestBoxValidGrid::Instance->valid_img->sprite;
  EXPECT_GT(picture.rect().width, picture.rect().height) << "four digits side by side";

  const std::string popup = "Canvas/ChestBoxValidPanel(Clone)";
  // The wrong answer must be wrong for any code: it is 0000, or 1111 if the code happens to be
  // 0000.
  ASSERT_TRUE(uitest::Type(popup + "/valid_input", code == "0000" ? "1111" : "0000"));
  uitest::Click(popup + "/BtnOk");
  ASSERT_TRUE(runUntilAnswered([&] { return toastCount("验证码错误，请重新输入") == 1; }));
  // A wrong code leaves the popup open, so the right one can be typed into the same field.
  ASSERT_NE(ChestBoxValidGrid::Instance.get(), nullptr);

  ASSERT_TRUE(uitest::Type(popup + "/valid_input", code));
  uitest::Click(popup + "/BtnOk");
  ASSERT_TRUE(runUntilAnswered([&] { return ChestBoxValidGrid::Instance.get() == nullptr; }));
}

TEST_F(ActivitiesSandboxTest, AFishIsLandedByReelingInTheHighZoneAndTheHandbookCountsIt) {
  ASSERT_NO_FATAL_FAILURE(cast());
  ASSERT_TRUE(runUntilAnswered([&] { return statusText() == "中鱼拉！赶紧收杆"; }));
  ASSERT_TRUE(click("Canvas/FishStatuPanel(Clone)/qgBtn"));
  ASSERT_TRUE(runUntilAnswered([] { return FishGameManager::Instance.get() != nullptr; }));
  FishGameManager* game = FishGameManager::Instance.get();
  // The marker moves by itself; with its component off it stays at the height set next, and each
  // press counts in the high zone.
  game->moveFish->GetComponent<FishMarkerMove>()->setEnabled(false);
  ui::RectTransform::Of(*game->moveFish.get()).setAnchoredPosition({0, 150});
  // Eight a press: five presses land it.
  ASSERT_TRUE(runUntilAnswered(
      [&] {
        // Runs at each poll and presses again until the catch tip appears. The game panel may
        // close between two polls, hence the check before the click.
        if (FishGameManager::Instance) click("Canvas/FishGamePanel(Clone)/BtnTakeup");
        return FishGetTipManager::Instance.get() != nullptr;
      },
      10));
  const std::string tip = uitest::Read("Canvas/FishGetTipPanel(Clone)/tipText");
  // rfind with position 0 tests for a prefix; the rest of the text depends on the fish that was
  // caught.
  ASSERT_EQ(tip.rfind("恭喜你获得一条", 0), 0u) << tip;
  ASSERT_TRUE(runUntilAnswered([] { return FishGameManager::Instance.get() == nullptr; }));

  FishGameExploreOpener::Instance->openExplorePanel();
  FishGameExplore::Instance->getFishInfo();
  ASSERT_TRUE(runUntilAnswered([] { return FishGameExplore::Instance && !FishGameExplore::Instance->fishDataList.empty(); }));
  int caught = 0;
  for (const auto& kind : FishGameExplore::Instance->fishDataList) caught += kind.amount;
  // The amounts add up to one over a list of twelve, so the handbook also lists kinds that have
  // not been caught yet.
  EXPECT_EQ(caught, 1);
  EXPECT_EQ(FishGameExplore::Instance->fishDataList.size(), 12u);
}

TEST_F(ActivitiesSandboxTest, BaitsBoughtInTheShopAreCastAndEveryFourthCastIsCheckedFirst) {
  // The user's three baits and two bought: the fourth cast asks the captcha before a fish bites.
  // The fish take their time: the user quits before they bite.
  sandbox::SandboxFishing::biteMin = sandbox::SandboxFishing::biteMax = std::chrono::milliseconds(1500);
  FishGameBuyOpener::Instance->openBuyPanel();
  ASSERT_TRUE(runUntilAnswered([] { return FishGameBuy::Instance && !FishGameBuy::Instance->select_sp_id.empty(); }));
  FishGameBuy::Instance->input_buynum->setText("2");
  ASSERT_TRUE(click("Canvas/FishGameBuyPanel(Clone)/BtnBuy"));
  // The shop closes once the purchase is answered; casting before that could miss the two new
  // baits.
  ASSERT_TRUE(runUntilAnswered([] { return FishGameBuy::Instance.get() == nullptr; }));
  for (int i = 0; i < 3; ++i) {
    ASSERT_NO_FATAL_FAILURE(cast());
    ASSERT_TRUE(click("Canvas/FishStatuPanel(Clone)/sgBtn"));
    ASSERT_TRUE(click("Canvas/FishTipPanel(Clone)/BtnQuit"));
    // The next cast starts only when the old status panel is gone, otherwise cast() would take the
    // old panel for the new one.
    ASSERT_TRUE(runUntilAnswered([] { return FishStatuManager::Instance.get() == nullptr; })) << "the server's quit closes it";
  }
  ASSERT_NO_FATAL_FAILURE(cast());
  ASSERT_TRUE(runUntilAnswered(
      [&] { return ChestBoxValidGrid::Instance && ChestBoxValidGrid::Instance->checkType == 2 && !lastCode().empty(); }));
  // The captcha is left open for a second of game time to show that the line stays in its waiting
  // state.
  settle(1);
  EXPECT_EQ(statusText(), "让我们静静的等待鱼儿上钩吧") << "no bite before the check";
  ASSERT_TRUE(uitest::Type("Canvas/ChestBoxValidPanel(Clone)/valid_input", lastCode()));
  ASSERT_TRUE(click("Canvas/ChestBoxValidPanel(Clone)/BtnOk"));
  ASSERT_TRUE(runUntilAnswered([&] { return !ChestBoxValidGrid::Instance && statusText() == "中鱼拉！赶紧收杆"; }, 120));
}

TEST_F(ActivitiesSandboxTest, TheWheelFromTheBottomBarSpinsOntoTheSandboxesPrizeAndThenWaitsAMinute) {
  ASSERT_TRUE(click("Canvas/BtnFortunate"));
  ASSERT_TRUE(runUntilAnswered([] { return FortunateGrid::Instance && FortunateGrid::Instance->spinButton->activeSelf(); }));
  FortunateGrid* wheel = FortunateGrid::Instance.get();
  ASSERT_EQ(wheel->itemDatas.size(), 16u);
  ASSERT_TRUE(click("Canvas/FortunatePanel(Clone)/spinButton"));
  // The start of the spin is awaited first. Without this the next wait could pass at once, as both
  // flags are still false before the server has answered.
  ASSERT_TRUE(runUntilAnswered([&] { return wheel->isSpinning; }));
  ASSERT_TRUE(runUntilAnswered([&] { return !wheel->isSpinning && !wheel->isAnimating; }, 60));
  // The slot it stopped on lists the prize drawn.
  EXPECT_EQ(wheel->itemDatas[static_cast<size_t>(wheel->activeChoice)].sp_id, wheel->won().sp_id);
  EXPECT_EQ(toastCount(wheel->message), 1u);
  // The spin also asked the cool-down: a minute, counting down in green, no spin button.
  EXPECT_GT(FortunateOpener::Instance->MyTime, 0);
  // The count has been running down while the wheel turned, so a range is checked and not exactly
  // 60.
  EXPECT_LE(FortunateOpener::Instance->MyTime, 60);
  EXPECT_EQ(uitest::Read("Canvas/FortunatePanel(Clone)/timeText").rfind("<color=#008000ff>", 0), 0u);
  EXPECT_FALSE(wheel->spinButton->activeSelf());
}

}  // namespace
}  // namespace lumivale
