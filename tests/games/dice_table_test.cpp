// The dice table as the server and the user drive it: joining from a tap on the table, the seats
// round the table, ready, rolling, the calling turns with their countdown, the point chooser, the
// result, a flight, the challenge of chosen players and leaving.

#include <gtest/gtest.h>

#include "core/dialogs/result_tips.h"
#include "core/records/obj_property.h"
#include "engine/component_registry.h"
#include "engine/time.h"
#include "games/dice/dice_table.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"
#include "support/web_client_fixture.h"

namespace lumivale {
namespace {

// Object path of the opened table; the helpers below append "/" and a path relative to it, so
// tests name just the part under the panel.
constexpr const char* kTable = "Canvas/DiceGamePanel(Clone)";

// A seated player as the server lists one in user_infos. The score is fixed at 100, which the
// result test relies on (100 - 4 gives 96), and ready = 1 makes the seat show its ready mark from
// the start.
Json player(int32_t seat, int32_t user, const std::string& nickname, int32_t ready = 0) {
  return Json{{"seat_id", seat}, {"user_id", user}, {"nickname", nickname}, {"score", 100}, {"sex", 1}, {"start_status", ready}};
}

class DiceTableTest : public testing::WebClientFixture {
 protected:
  void SetUp() override {
    WebClientFixture::SetUp();
    // The opener component has to exist before a test calls enterDiceTable, because that call goes
    // through the slots of TapOpeners.
    auto* openers = engine::GameObject::Create("DiceOpeners");
    ASSERT_NE(engine::ComponentRegistry::Create("DiceGameOpener", *openers, nlohmann::json::object()), nullptr);
    table = engine::GameObject::Create("DiceTable");
    table->setTag("DiceGameTable");
    auto* record = table->AddComponent<ObjProperty>();
    // These two ids come back in the join frame: 3001 and 41 give the seat string "3001-41-0" that
    // the first test expects.
    record->backup_fma_id = 3001;
    record->item_id = 41;
    engine.step(kFrame);
  }
  void wait(double seconds) {
    // Counts engine time, not real time, in whole frames, so the wait ends up to a frame late.
    // That is why tests check a limit from both sides with a margin, such as 9.5 s and then 0.7 s
    // more around a ten second countdown.
    const double until = engine::Time::time() + seconds;
    while (engine::Time::time() < until) engine.step(kFrame);
  }
  // Sits at seat `seat` with the others given, and gets ready unless told not to.
  void sit(int32_t seat, Json others = Json::array(), bool ready = true) {
    // Plays the server's join reply without a tap on the table. The own score starts at 50, the
    // base of the 54 in the result test, and the own seat is not expected among the others.
    push("la", Json{{"seat_id", seat}, {"score", 50}, {"user_infos", std::move(others)}});
    engine.stepFrames(2);
    if (ready) {
      // A failed ASSERT leaves this helper but not the calling test, which then runs on with a
      // table that isn't ready.
      ASSERT_TRUE(tap("readyButton"));
    }
  }
  // Whether the host was told to show the room interface in `mode` since it was last cleared.
  bool roomInterface(int32_t mode) const {
    // Searches the calls recorded so far, so a test that wants to see a new one runs host.clear()
    // first; otherwise an earlier call with the same mode would satisfy it.
    for (const auto* call : host.callsTo("controlRoomUIShow"))
      if (std::get<int32_t>(call->args[0]) == mode) return true;
    return false;
  }
  // Null while no table is open, which is how the tests tell that a table was refused or has
  // closed.
  static DiceGameManager* manager() { return DiceGameManager::Instance.get(); }
  static engine::GameObject* part(const std::string& path) { return uitest::FindPath(std::string(kTable) + "/" + path); }
  static bool shown(const std::string& path) {
    // False covers both an object that can't be found and one that is inactive itself or through a
    // parent. A misspelt path therefore passes an EXPECT_FALSE, so pair it with a check that the
    // same path can be shown.
    engine::GameObject* go = part(path);
    return go && go->activeInHierarchy();
  }
  static std::string text(const std::string& path) { return uitest::Read(std::string(kTable) + "/" + path); }
  static bool tap(const std::string& path) { return uitest::Click(std::string(kTable) + "/" + path); }
  // The nickname a seat view shows, or "" while it is empty.
  static std::string seatName(int view) {
    // View numbers are counted from the own seat, which is view 0; they are not the server's seat
    // numbers.
    const std::string at = "PlayerItem" + std::to_string(view);
    return shown(at + "/playerPanel") ? text(at + "/playerPanel/nicknameText") : "";
  }
  // Taps the call cell showing `count` and answers the points the chooser offers.
  std::vector<int32_t> tapCount(int32_t count) {
    // Looks through the cells of the page on screen, so a count on a later page has to be paged to
    // first. Returns at the first match, or with an empty list if the tap opened no chooser.
    for (int i = 0; i < CallNumItemGrid::maxShowSum; ++i) {
      const std::string cell = "answerPanel/CallNumItem" + std::to_string(i);
      if (shown(cell) && text(cell + "/Text") == std::to_string(count)) {
        EXPECT_TRUE(tap(cell));
        return DicePointSelPanel::Instance ? DicePointSelPanel::Instance->offered() : std::vector<int32_t>{};
      }
    }
    // GoogleTest's fatal assertions need a void function, so the failure is recorded here and an
    // empty list goes back to the caller.
    ADD_FAILURE() << "no cell shows " << count;
    return {};
  }
  std::vector<std::string> shownCells() {
    std::vector<std::string> out;
    // Collects the labels in cell order, so the expected lists check the order of the counts as
    // well as their values.
    for (int i = 0; i < CallNumItemGrid::maxShowSum; ++i) {
      const std::string cell = "answerPanel/CallNumItem" + std::to_string(i);
      if (shown(cell)) out.push_back(text(cell + "/Text"));
    }
    return out;
  }
  Json turn(int32_t user, int32_t type, int32_t low, int32_t high, int32_t andOneLow, int32_t andOneHigh) {
    // seat_id stays 1 whoever has the turn; user_id names the player. With user 22 the tests
    // expect the bar of that player's seat, although the message still says seat 1.
    return Json{{"seat_id", 1},   {"user_id", user}, {"min_count", low}, {"max_count", high}, {"andone_min_count", andOneLow},
                {"andone_max_count", andOneHigh}, {"type", type}};
  }

  engine::GameObject* table = nullptr;
};

// Views run round six seats: view = (seat - own seat + 6) % 6. From seat 4, seat 1 gives (1 - 4 +
// 6) % 6 = 3, seat 6 gives 2 and seat 4 itself gives 0.
TEST_F(DiceTableTest, ATapJoinsAndThePlayersSitRoundTheTableFromTheOwnSeat) {
  TapOpeners::slots().enterDiceTable(*table);
  ASSERT_TRUE(waitForFrames("la", 1));
  EXPECT_EQ(server.framesOf("la").back().body, R"({"seat":"3001-41-0","pass":""})");
  // Forgets the calls made so far, so the check for mode 3 below can be met just by what opening
  // the table does.
  host.clear();
  sit(4, Json::array({player(1, 21, "阿一", 1), player(6, 26, "阿六"), player(4, 99, "不是我")}), false);
  ASSERT_NE(manager(), nullptr);
  EXPECT_EQ(seatName(0), "不是我") << "a record of the own seat replaces the own view";
  EXPECT_EQ(seatName(3), "阿一") << "seat 1 seen from seat 4";
  EXPECT_EQ(seatName(2), "阿六");
  EXPECT_TRUE(shown("PlayerItem3/playerPanel/alreadyBtn"));
  EXPECT_FALSE(shown("PlayerItem2/playerPanel/alreadyBtn"));
  EXPECT_EQ(seatName(1), "");
  EXPECT_TRUE(roomInterface(3)) << "the room interface makes way for the table";
  // A second tap while the table is open asks for nothing.
  TapOpeners::slots().enterDiceTable(*table);
  // Gives a join frame time to arrive; without the pause the unchanged count would prove nothing.
  settle(0.2);
  EXPECT_EQ(server.framesOf("la").size(), 1u);
}

TEST_F(DiceTableTest, ARefusedSeatIsGivenBackOnceAndOpensNothing) {
  // The join reply carries an error instead of a seat. The client still answers with one leave
  // frame, and the exact count would catch a repeated one.
  push("la", Json{{"error", "桌子已满"}});
  settle(0.2);
  ASSERT_EQ(server.framesOf("lf").size(), 1u);
  EXPECT_EQ(server.framesOf("lf").back().body, "{}");
  EXPECT_EQ(manager(), nullptr);
  EXPECT_EQ(toastCount("桌子已满"), 1u);
}

TEST_F(DiceTableTest, WithoutReadyWithinTwentySecondsTheUserLeavesAndReadyKeepsTheSeat) {
  sit(1, Json::array(), false);
  wait(10);
  // The countdown shows whole seconds rounded down. The frames run by sit and by wait leave
  // slightly less than ten of the twenty seconds, hence 9.
  EXPECT_EQ(text("readyTimeText"), "9");
  wait(10.2);
  ASSERT_EQ(server.framesOf("lf").size(), 1u);
  // The table is not expected to vanish in the same frame as the leave, so the closing gets half a
  // second.
  wait(0.5);
  EXPECT_EQ(manager(), nullptr);
  sit(2, Json::array(), false);
  ASSERT_TRUE(tap("readyButton"));
  ASSERT_TRUE(waitForFrames("lb", 1));
  EXPECT_EQ(server.framesOf("lb").back().body, R"({"action":1})");
  // The server's confirmation for the own user; the button and the seat's mark are checked after
  // it, not straight after the tap.
  push("lr", Json{{"user_id", kOwnId}});
  EXPECT_FALSE(shown("readyButton"));
  EXPECT_TRUE(shown("PlayerItem0/playerPanel/alreadyBtn"));
  // Longer than the full twenty seconds. The one leave frame counted below is the one from the
  // first half of the test.
  wait(21);
  EXPECT_EQ(server.framesOf("lf").size(), 1u) << "ready: no second leave";
  EXPECT_EQ(text("readyTimeText"), "");
}

TEST_F(DiceTableTest, RollingTheOwnDiceShowsThemAndAnUnrolledCupIsRolledAfterTenSeconds) {
  sit(1, Json::array({player(2, 22, "阿二", 1)}));
  // Starts the round's rolling phase: the own roll button appears and the other seat's timer bar
  // runs.
  push("le", Json::object());
  EXPECT_TRUE(shown("yBtn"));
  EXPECT_TRUE(shown("PlayerItem1/playerPanel/timerBar"));
  push("ly", Json{{"seat_id", 2}, {"user_id", 22}});
  EXPECT_TRUE(shown("PlayerItem1/playerPanel/rollDicePanel"));
  // Together with the 0.7 s below this makes 10.2 s, so the roll is seen to be absent before the
  // ten second limit and present after it.
  wait(9.5);
  EXPECT_TRUE(server.framesOf("lh").empty());
  wait(0.7);
  ASSERT_EQ(server.framesOf("lh").size(), 1u);
  EXPECT_EQ(server.framesOf("lh").back().body, "{}");
  auto* rest = part("PlayerItem1/playerPanel/rollDicePanel")->GetComponent<ui::SpriteFrameAnimation>();
  EXPECT_EQ(rest->frameIndex(), 1) << "the other cup rests on its frame 1 after 3 s";
  EXPECT_FALSE(rest->isPlaying());
  // The server decides the dice. The third value is 6, so the image at index 2 must carry the
  // sprite at index 5, the face minus one.
  push("lh", Json{{"seat_id", 1}, {"user_id", kOwnId}, {"dices", {3, 1, 6, 6, 2}}});
  EXPECT_FALSE(shown("yBtn"));
  // The own dice appear after the three second roll has played out, so the check waits just past
  // it.
  wait(3.1);
  EXPECT_TRUE(shown("PlayerItem0/playerPanel/rollDiceResultPanel"));
  auto* dice = part("PlayerItem0/playerPanel/rollDiceResultPanel")->GetComponent<DicePanel>();
  EXPECT_EQ(dice->diceImages[2]->sprite, dice->imgSps[5]) << "die 3 shows face 6";
}

TEST_F(DiceTableTest, TheFirstTurnOffersTheCountsInPagesAndItsCountdownCallsTheFirstCountOfTwos) {
  sit(1, Json::array({player(2, 22, "阿二", 1)}));
  // Counts 3 to 11 are nine, which six cells split into 3-8 and 9-11; the and-one range 4 to 8
  // fits on one page. No call has been made yet, so there is nothing to challenge and both
  // challenge buttons stay hidden.
  push("ls", turn(kOwnId, 1, 3, 11, 4, 8));
  EXPECT_TRUE(shown("answerPanel"));
  EXPECT_FALSE(shown("kBtn"));
  EXPECT_FALSE(shown("piBtn"));
  EXPECT_EQ(shownCells(), (std::vector<std::string>{"3", "4", "5", "6", "7", "8"}));
  ASSERT_TRUE(tap("answerPanel/NextPage"));
  EXPECT_EQ(shownCells(), (std::vector<std::string>{"9", "10", "11"}));
  // Paging on from the last page changes nothing: pages count from 1 and the grid stays on 2.
  ASSERT_TRUE(tap("answerPanel/NextPage"));
  EXPECT_EQ(CallNumItemGrid::Instance->CurrntPage(), 2);
  // The switch shows the and-one counts.
  ASSERT_TRUE(uitest::Click(std::string(kTable) + "/answerPanel/toggle"));
  EXPECT_EQ(shownCells(), (std::vector<std::string>{"4", "5", "6", "7", "8"}));
  // Switched back so that the countdown calls with type 1 and its lowest count, 3, as the frame
  // below expects.
  ASSERT_TRUE(uitest::Click(std::string(kTable) + "/answerPanel/toggle"));
  wait(9.5);
  EXPECT_TRUE(server.framesOf("lj").empty());
  // Half a second is left, which rounds down to 0 while the turn is still open.
  EXPECT_EQ(text("timerBar/timeText"), "0");
  wait(0.7);
  ASSERT_EQ(server.framesOf("lj").size(), 1u);
  EXPECT_EQ(server.framesOf("lj").back().body, R"({"type":1,"count":3,"dice_point":2})");
  EXPECT_FALSE(shown("answerPanel"));
  // Another player's turn only starts that seat's bar.
  push("ls", turn(22, 1, 4, 11, 4, 8));
  EXPECT_TRUE(shown("PlayerItem1/playerPanel/timerBar"));
  EXPECT_FALSE(shown("answerPanel"));
}

TEST_F(DiceTableTest, ACountdownAboveTheLastCountOpensAndAChosenPointCalls) {
  sit(1, Json::array({player(2, 22, "阿二", 1)}));
  push("lk", Json{{"user_id", 22}, {"type", 1}, {"count", 10}, {"dice_point", 3}});
  // The range 10 to 10 leaves no count above the 10 already called. In this case the countdown
  // sends a challenge with k_type 1 instead of a call.
  push("ls", turn(kOwnId, 1, 10, 10, 10, 10));
  EXPECT_TRUE(shown("kBtn"));
  EXPECT_TRUE(shown("piBtn"));
  wait(10.2);
  ASSERT_EQ(server.framesOf("lp").size(), 1u);
  EXPECT_EQ(server.framesOf("lp").back().body, R"({"k_type":1})");
  // A new turn with the last call still 10 threes. Count 11 is higher, so the points 2 to 6 are
  // all offered.
  push("ls", turn(kOwnId, 1, 10, 12, 10, 12));
  EXPECT_EQ(tapCount(11), (std::vector<int32_t>{2, 3, 4, 5, 6}));
  ASSERT_TRUE(tap("answerPanel/DicePointSelPanel/point5"));
  ASSERT_TRUE(waitForFrames("lj", 1));
  EXPECT_EQ(server.framesOf("lj").back().body, R"({"type":1,"count":11,"dice_point":5})");
  wait(10.5);
  // One call plus the one challenge from the first turn make 2. A countdown still running after
  // the chosen point would have added a third.
  EXPECT_EQ(server.framesOf("lj").size() + server.framesOf("lp").size(), 2u) << "the turn was taken: no move of the countdown";
}

TEST_F(DiceTableTest, ThePointsOfferedRaiseTheCurrentCall) {
  // Four players including the own user. That number matters in the last case, where tapping count
  // 4 with the switch on leaves just the 1; the and-one cases above it tap 5 and escape that rule.
  sit(1, Json::array({player(2, 22, "阿二", 1), player(3, 23, "阿三", 1), player(4, 24, "阿四", 1)}));
  struct Case {
    int32_t lastType, count, point, turnType;
    bool switchOn;
    int32_t tapped;
    std::vector<int32_t> offered;
  };
  const Case cases[] = {
      {1, 5, 4, 1, false, 5, {5, 6}},           // the same count: higher points only
      {1, 5, 4, 1, false, 6, {2, 3, 4, 5, 6}},  // a higher count: every point but 1
      {2, 5, 4, 2, true, 5, {5, 6, 1}},         // and-one: higher points and the 1
      {2, 5, 1, 2, true, 5, {2, 3, 4, 5, 6, 1}},
      {1, 3, 4, 2, true, 4, {1}},               // as many as players with the switch on: only 1
  };
  for (const Case& c : cases) {
    // Each case sets its own last call before opening the turn, since the points offered are
    // worked out against it. For 5 fours, tapping 5 again leaves 5 and 6, while tapping 6 opens 2
    // to 6.
    push("lk", Json{{"user_id", 22}, {"type", c.lastType}, {"count", c.count}, {"dice_point", c.point}});
    push("ls", turn(kOwnId, c.turnType, 3, 20, 3, 20));
    // The type in the turn message sets the switch: type 2 opens with the and-one counts selected,
    // without a tap on the toggle.
    EXPECT_EQ(manager()->getSelectType(), c.switchOn ? 2 : 1);
    EXPECT_EQ(tapCount(c.tapped), c.offered) << c.count << " of " << c.point << " type " << c.lastType << ", tap " << c.tapped;
  }
  // A player who left counts no more: three players, the count 3 offers only the 1.
  push("lg", Json{{"kind", 1}, {"seat_id", 4}, {"user_id", 24}, {"nickname", "阿四"}, {"restart", 0}});
  EXPECT_FALSE(shown("escapePanel")) << "no score change, no notice";
  EXPECT_EQ(seatName(3), "");
  push("lk", Json{{"user_id", 22}, {"type", 1}, {"count", 3}, {"dice_point", 4}});
  push("ls", turn(kOwnId, 2, 3, 15, 3, 15));
  EXPECT_EQ(tapCount(3), (std::vector<int32_t>{1}));
}

TEST_F(DiceTableTest, ACallShowsOnTheCallersSeatAndOffersTheChallengeToTheOthers) {
  sit(1, Json::array({player(2, 22, "阿二", 1)}));
  push("lk", Json{{"user_id", 22}, {"type", 1}, {"count", 3}, {"dice_point", 5}});
  EXPECT_EQ(text("PlayerItem1/callNumPanel/numText"), "3个");
  auto* call = part("PlayerItem1/callNumPanel")->GetComponent<CallNum>();
  // Sprites are indexed from 0, so face 5 is at index 4.
  EXPECT_EQ(call->diceNumImg->sprite, call->diceSprites[4]);
  EXPECT_FALSE(shown("PlayerItem1/callNumPanel/noonePanel"));
  EXPECT_TRUE(shown("piBtn"));
  push("lk", Json{{"user_id", 22}, {"type", 2}, {"count", 4}, {"dice_point", 5}});
  EXPECT_TRUE(shown("PlayerItem1/callNumPanel/noonePanel"));
  push("lk", Json{{"user_id", 22}, {"type", 2}, {"count", 4}, {"dice_point", 1}});
  EXPECT_FALSE(shown("PlayerItem1/callNumPanel/noonePanel")) << "a call of ones is the same in both types";
  ASSERT_TRUE(tap("piBtn"));
  ASSERT_TRUE(waitForFrames("lp", 1));
  // A challenge to the caller carries no users field, unlike the one for chosen players.
  EXPECT_EQ(server.framesOf("lp").back().body, R"({"k_type":2})");
  push("lk", Json{{"user_id", kOwnId}, {"type", 1}, {"count", 5}, {"dice_point", 5}});
  EXPECT_FALSE(shown("piBtn")) << "nobody challenges his own call";
}

TEST_F(DiceTableTest, TheResultShowsWhoWonTheDiceAndTheScoresThenTheContinueCountdown) {
  sit(1, Json::array({player(2, 22, "<B>", 1)}));
  // The own user is the challenger. With 6 called and 4 true the call was too high by 2 and the
  // challenge wins; with 6 true the difference is 0 and it loses. The scores stay the same in
  // both, so the panel shown follows from the counts.
  const auto result = [&](int32_t trueCount, int32_t restart) {
    return Json{{"k_type", 2},      {"call_count", 6},  {"true_count", trueCount}, {"dice_point", 4},
                {"k_user", kOwnId}, {"bk_user", 22},    {"bk_nickname", "<B>"},   {"k_nickname", "K"},
                {"k_score", 4},     {"bk_score", -4},   {"all_dices", {Json{{"user_id", 22}, {"dices", {4, 4, 1, 2, 3}}}}},
                {"restart", restart}};
  };
  push("lp", result(4, 15));
  EXPECT_TRUE(shown("OprResultPanel/winPanel"));
  EXPECT_FALSE(shown("OprResultPanel/losePanel"));
  EXPECT_EQ(text("OprResultPanel/differText"), "2");
  EXPECT_EQ(text("OprResultPanel/countText"), "4");
  // The angle brackets of "<B>" are taken out, so a nickname can't be read as markup among the
  // color tags.
  EXPECT_EQ(text("OprResultPanel/tipInfoText"), "<color=#ffffffff>K</color> 劈了 <color=#ffffffff>B</color>");
  // The result's scores are changes, not totals: 50 + 4 = 54 here and 100 - 4 = 96 for the other
  // player.
  EXPECT_EQ(text("PlayerItem0/playerPanel/scoreText"), "54");
  EXPECT_EQ(text("PlayerItem1/playerPanel/scoreText"), "96");
  EXPECT_TRUE(shown("PlayerItem1/playerPanel/rollDiceResultPanel")) << "the others' dice are shown";
  // The result stays up for eight seconds, checked at 7.8 s and 8.2 s.
  wait(7.8);
  EXPECT_TRUE(shown("OprResultPanel"));
  wait(0.4);
  EXPECT_FALSE(shown("OprResultPanel"));
  EXPECT_TRUE(shown("tobeConitunePanel"));
  // The restart time of 15 starts when the result goes away, not when it arrives. About 0.2 s
  // later 14.8 s are left, shown as 14.
  EXPECT_EQ(text("tobeConitunePanel/timeText"), "14");
  wait(15);
  EXPECT_FALSE(shown("tobeConitunePanel"));
  // A restart of 0 means no continue countdown after the result.
  push("lp", result(6, 0));
  EXPECT_TRUE(shown("OprResultPanel/losePanel"));
  EXPECT_EQ(text("OprResultPanel/differText"), "0");
  wait(8.2);
  EXPECT_FALSE(shown("tobeConitunePanel"));
  // A player listed twice among the dice is no result.
  Json twice = result(4, 5);
  twice["all_dices"].push_back(Json{{"user_id", 22}, {"dices", {1}}});
  // The previous result has already timed out, so a visible panel here could come just from the
  // refused message.
  push("lp", twice);
  EXPECT_FALSE(shown("OprResultPanel"));
  EXPECT_GE(logCount("lp:网络连接超时！"), 1u);
}

TEST_F(DiceTableTest, AFlightShowsWhoFledAndANewRoundWithinTheEightSecondsKeepsTheCountdownAway) {
  sit(1, Json::array({player(2, 22, "阿二", 1), player(3, 23, "阿三", 1)}));
  push("le", Json::object());
  // Sent during a round, with kind 2 and a score change, so the notice names the player and the
  // -6. Seat 3 seen from seat 1 is view 2, which empties.
  push("lg", Json{{"kind", 2}, {"seat_id", 3}, {"user_id", 23}, {"nickname", "阿三"}, {"restart", 10}, {"dock_score", -6}});
  EXPECT_TRUE(shown("escapePanel"));
  EXPECT_EQ(text("escapePanel/escNicknameTxt"), "阿三");
  EXPECT_EQ(text("escapePanel/escScoreTxt"), "-6");
  EXPECT_EQ(seatName(2), "");
  wait(3);
  push("le", Json::object());
  // 3 s and 5.5 s make 8.5 s, past the eight seconds of the notice. Without the new round the
  // restart value of 10 would have brought up the countdown at that point.
  wait(5.5);
  EXPECT_FALSE(shown("escapePanel"));
  EXPECT_FALSE(shown("tobeConitunePanel")) << "a round began meanwhile";
}

TEST_F(DiceTableTest, QuittingDuringARoundAsksFirstAndTheOwnDepartureClosesTheTable) {
  sit(1, Json::array({player(2, 22, "阿二", 1)}));
  // Drops the calls made while sitting down, so the mode 0 checked below comes from leaving.
  host.clear();
  ASSERT_TRUE(tap("quitBtn"));
  ASSERT_TRUE(waitForFrames("lf", 1)) << "no round: at once";
  wait(0.5);
  EXPECT_EQ(manager(), nullptr);
  EXPECT_TRUE(roomInterface(0));
  sit(1, Json::array({player(2, 22, "阿二", 1)}));
  push("le", Json::object());
  ASSERT_TRUE(tap("quitBtn"));
  // Leaves time for a frame that must not come: during a round the tap opens the question, and the
  // leave count stays 1 until it is confirmed.
  settle(0.2);
  EXPECT_EQ(server.framesOf("lf").size(), 1u);
  ASSERT_NE(ResultTips::Instance.get(), nullptr);
  EXPECT_EQ(uitest::Read("Canvas/TipsPanel(Clone)/Text"), DiceGameManager::kQuitText);
  ResultTips::Instance->btn_confirm();
  ASSERT_TRUE(waitForFrames("lf", 2));
  wait(0.5);
  EXPECT_EQ(manager(), nullptr);
  // The server removing the user closes the table without a leave of its own.
  sit(1);
  // The departure names the own user, so the table closes by itself. The leave count stays at the
  // 2 from the earlier quits, since the server already knows.
  push("lg", Json{{"kind", 1}, {"seat_id", 1}, {"user_id", kOwnId}, {"nickname", "me"}, {"restart", 0}});
  wait(0.5);
  EXPECT_EQ(manager(), nullptr);
  EXPECT_EQ(server.framesOf("lf").size(), 2u);
}

TEST_F(DiceTableTest, ChosenPlayersAreChallengedTogetherAndNoneTickedIsRefused) {
  sit(1, Json::array({player(2, 22, "阿二", 1), player(3, 23, "阿三", 1), player(4, 24, "阿四", 1)}));
  push("lk", Json{{"user_id", 23}, {"type", 1}, {"count", 4}, {"dice_point", 6}});
  ASSERT_TRUE(tap("mulBtn"));
  ASSERT_TRUE(shown("MulOpenSelManager"));
  // The rows list the other players in order: 22, 23 and 24 in rows 0 to 2. The own user gets
  // none, so row 3 stays hidden.
  EXPECT_TRUE(shown("MulOpenSelManager/ListPlayerItem2"));
  EXPECT_FALSE(shown("MulOpenSelManager/ListPlayerItem3"));
  EXPECT_EQ(text("MulOpenSelManager/ListPlayerItem1/numTxt"), "4个") << "the row of the player who called";
  ASSERT_TRUE(tap("MulOpenSelManager/btnOk"));
  EXPECT_EQ(toastCount("请选择劈的玩家"), 1u);
  // Confirming with nothing ticked sends no frame and leaves the list open, so the test can go on
  // ticking in it.
  EXPECT_TRUE(server.framesOf("lp").empty());
  ASSERT_TRUE(uitest::Click(std::string(kTable) + "/MulOpenSelManager/ListPlayerItem0/selectTog"));
  ASSERT_TRUE(uitest::Click(std::string(kTable) + "/MulOpenSelManager/ListPlayerItem2/selectTog"));
  ASSERT_TRUE(tap("MulOpenSelManager/btnOk"));
  ASSERT_TRUE(waitForFrames("lp", 1));
  // The ticked ids are joined by commas in row order into one string; row 1, which was not ticked,
  // is left out even though that player made the call.
  EXPECT_EQ(server.framesOf("lp").back().body, R"({"k_type":2,"users":"22,24"})");
  EXPECT_FALSE(shown("MulOpenSelManager"));
}

}  // namespace
}  // namespace lumivale
