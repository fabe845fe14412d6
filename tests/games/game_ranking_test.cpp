// The games ranking as a user reads it: the ranking character opens it on the month list of the
// first game, the tabs ask the web interface once per list and show kept lists again, and a reply
// shows only under the tab it was asked for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/common/game_ranking.h"
#include "scene/walking/tap_openers.h"
#include "support/panel_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

// Works the ranking panel through its own buttons while a scripted web interface answers at kPath.
// A test queues a reply, opens the panel or presses a tab, waits until a given number of requests
// was answered, and then reads back the rows, the caption and the form sent.
// GameRankingManager::Instance is the state the helpers share: it appears after open() and is null
// again once BtnClose has taken effect. A reply has to be queued before the press that asks for
// it, except where the path is stalled first.
constexpr const char* kPath = "/invoke/game/get_ranking";
constexpr const char* kPopup = "Canvas/GameRankingPanel(Clone)";
using Form = std::vector<std::pair<std::string, std::string>>;

class GameRankingTest : public testing::PanelFixture {
 protected:
  // open() calls its slot without checking that it is filled, so the opener is created here and
  // given a frame before a test body starts.
  void SetUp() override {
    PanelFixture::SetUp();
    engine::GameObject::Create("GameCommonOpeners")->AddComponent<GameRankingOpener>();
    engine.step(kFrame);
  }
  void open() {
    TapOpeners::slots().openGameRanking();
    ASSERT_TRUE(runUntil([] { return GameRankingManager::Instance.get() != nullptr; }, 2));
  }
  void click(const std::string& button) { ASSERT_TRUE(uitest::Click(std::string(kPopup) + "/" + button)); }
  // The rows shown: rank, name, score and win rate of each.
  static std::vector<std::string> rows() {
    // A missing panel and a panel without rows both give an empty vector, so a test that expects
    // no rows opens the panel first.
    std::vector<std::string> out;
    GameRankingManager* m = GameRankingManager::Instance.get();
    if (!m) return out;
    // Empty references are skipped; the remaining rows keep the order of rankItemList.
    for (const auto& ref : m->rankItemList)
      if (RankingItem* r = ref.get())
        out.push_back(r->orderText->text() + " " + r->nameText->text() + " " + r->scoreText->text() + " " +
                      r->winpersentText->text());
    return out;
  }
  // One reply with a single row in which just the name varies, so the name tells which reply is on
  // show: list("本月") reads back as "1 本月 300 75%". The name is pasted into the JSON unescaped and
  // must not hold quotes or backslashes.
  static std::string list(const std::string& name) {
    return R"({"info":[{"order":1,"user_id":9,"nickname":")" + name + R"(","score":300,"win_rate":"75%"}]})";
  }
  std::string caption() const { return uitest::Read(std::string(kPopup) + "/tipTxt"); }
};

TEST_F(GameRankingTest, OpeningAsksForTheMonthOfTheFirstGameAndShowsTheRowsAsReceived) {
  // The records test incomplete input: without "win_rate" the row ends in a blank, without "order"
  // it shows 0, and an entry that is not an object gives no row.
  web.answerOnce(kPath, R"({"info":[{"order":1,"user_id":9,"nickname":"阿明","score":1200,"win_rate":"80%"},
                                  {"order":2,"user_id":8,"nickname":"小红","score":-40},
                                  {"user_id":7,"nickname":"无名","score":5,"win_rate":"10%"},
                                  "junk"]})");
  open();
  ASSERT_TRUE(waitForWeb(kPath));
  EXPECT_EQ(formOf(kPath), (Form{{"Token", kToken}, {"game_type", "158"}, {"kind", "1"}}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"1 阿明 1200 80%", "2 小红 -40 ", "0 无名 5 10%"}));
  EXPECT_EQ(caption(), GameRankingManager::kMonthCaption);
  // The key of a kept list is the game type followed by the kind: 158 and 1 give 1581.
  EXPECT_TRUE(GameRankingManager::Instance->rankDataDic.contains(1581));

  // A row's tap opens the host's profile dialog of its player.
  ASSERT_TRUE(uitest::Click(&GameRankingManager::Instance->rankItemList[1]->gameObject()));
  const auto* call = host.last("showDialogUserInfo");
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->args, (std::vector<platform::HostArg>{8, std::string("小红")}));
}

TEST_F(GameRankingTest, EachListIsAskedForOnceAndAKeptListComesBackWithoutARequest) {
  web.answerOnce(kPath, list("本月"));
  open();
  // The second argument is the total of requests since the test began, so it grows by one with
  // each new list.
  ASSERT_TRUE(waitForWeb(kPath, 1));
  web.answerOnce(kPath, list("历史"));
  click("KindAll");
  ASSERT_TRUE(waitForWeb(kPath, 2));
  EXPECT_EQ(formOf(kPath), (Form{{"Token", kToken}, {"game_type", "158"}, {"kind", "2"}}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"1 历史 300 75%"}));
  EXPECT_EQ(caption(), GameRankingManager::kAllTimeCaption);

  click("KindMonth");
  // No request is expected here, so there is nothing to wait for; the pause gives an unwanted one
  // time to appear before the count is checked.
  settle(0.3);
  EXPECT_EQ(web.count(kPath), 2u) << "the month list was kept";
  EXPECT_EQ(rows(), (std::vector<std::string>{"1 本月 300 75%"}));
  EXPECT_EQ(caption(), GameRankingManager::kMonthCaption);

  web.answerOnce(kPath, list("斗地主"));
  click("Game124");
  ASSERT_TRUE(waitForWeb(kPath, 3));
  // The month tab was pressed last, and the new game is asked for with kind 1 as well.
  EXPECT_EQ(formOf(kPath), (Form{{"Token", kToken}, {"game_type", "124"}, {"kind", "1"}}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"1 斗地主 300 75%"}));

  // Closed and opened again, the lists are asked for anew.
  click("BtnClose");
  // open() waits for an instance to exist, and the old panel would satisfy that at once, so its
  // end is awaited first.
  ASSERT_TRUE(runUntil([] { return GameRankingManager::Instance.get() == nullptr; }, 2));
  web.answerOnce(kPath, list("本月"));
  open();
  ASSERT_TRUE(waitForWeb(kPath, 4));
}

TEST_F(GameRankingTest, AReplyShowsOnlyUnderTheTabItWasAskedFor) {
  // Held replies let the tab change while the month request is still under way.
  web.stall(kPath);
  open();
  ASSERT_TRUE(runUntilAnswered([&] { return web.count(kPath) >= 1; }, 5));
  click("KindAll");
  ASSERT_TRUE(runUntilAnswered([&] { return web.count(kPath) >= 2; }, 5));
  // Set before the release, this one answer serves both held requests, which is why both keys are
  // filled below.
  web.answer(kPath, list("某人"));
  web.release();
  settle(0.5);
  // Both replies came while the all-time tab is shown: each is kept under its own tab.
  EXPECT_EQ(rows(), (std::vector<std::string>{"1 某人 300 75%"}));
  GameRankingManager* m = GameRankingManager::Instance.get();
  EXPECT_TRUE(m->rankDataDic.contains(1581));
  EXPECT_TRUE(m->rankDataDic.contains(1582));
  click("KindMonth");
  settle(0.3);
  EXPECT_EQ(web.count(kPath), 2u);
  EXPECT_EQ(rows().size(), 1u) << "one list, not the rows of both replies";
}

TEST_F(GameRankingTest, AnErrorIsToastedAndAFailedListIsAskedForAgain) {
  // An error message, a failed status with unreadable text, and a null "info" are tried in turn;
  // each leaves the panel without rows.
  web.answerOnce(kPath, R"({"error":"排行暂不可用"})");
  open();
  ASSERT_TRUE(waitForWeb(kPath, 1));
  EXPECT_EQ(toastCount("排行暂不可用"), 1u);
  EXPECT_TRUE(rows().empty());
  web.answerOnce(kPath, "not json", 500);
  click("KindAll");
  ASSERT_TRUE(waitForWeb(kPath, 2));
  EXPECT_TRUE(rows().empty());
  web.answerOnce(kPath, R"({"info":null})");
  // The month list is requested a second time because its first reply was an error and was not
  // kept.
  click("KindMonth");
  ASSERT_TRUE(waitForWeb(kPath, 3));
  EXPECT_TRUE(rows().empty());
  web.answerOnce(kPath, list("再来"));
  click("KindAll");
  ASSERT_TRUE(waitForWeb(kPath, 4)) << "nothing was kept for a failed list";
  EXPECT_EQ(rows(), (std::vector<std::string>{"1 再来 300 75%"}));
}

}  // namespace
}  // namespace lumivale
