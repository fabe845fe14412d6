// A Dou Di Zhu table as the user plays it in the client: joining, the seats, the countdowns and what
// they do when they run out, bidding, selecting and playing cards, the other hands, the bar and the
// result, against frames pushed as the server sends them.

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/transform.h"
#include "games/bus/msg_center.h"
#include "games/ddz/ddz_opener.h"
#include "games/ddz_fixture.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

// Adds to the fixture what the table tests ask again and again: how many requests went out, which
// own cards are selected and how often a clip was played. The counts run from the start of a test,
// so each check has to allow for what came before it.
class DDZTableTest : public testing::DDZFixture {
 protected:
  size_t sent(const char* cmd) const { return server.framesOf(cmd).size(); }
  std::vector<std::string> selected() {
    std::vector<std::string> names;
    // The list holds references that may have lost their card, so each is checked before its
    // selection is read. The names come out in list order, left to right.
    for (auto& ref : hand()->cardCtrlList)
      if (CardCtrl* c = ref.get(); c && c->selected) names.push_back(c->cardDto.Name);
    return names;
  }
  // A list of n cards the server does not name.
  static std::string zeros(int n) {
    // The comma goes before each entry except the first: zeros(3) gives "0,0,0" and zeros(0) an
    // empty text.
    std::string text;
    for (int i = 0; i < n; ++i) text += i ? ",0" : "0";
    return text;
  }
  size_t played(const std::string& clip) const { return engine::Audio::countOf("Sound/" + clip); }
  void TearDown() override {
    // The play counts are static and would carry over into the next test, where checks for exactly
    // one play would then fail.
    engine::Audio::resetStatics();
    DDZFixture::TearDown();
  }
};

TEST_F(DDZTableTest, ATapAsksForTheSeatOnceAndTheSeatsAreArrangedFromTheOwnSeat) {
  ASSERT_TRUE(TapOpeners::slots().enterDDZTable) << "filled at boot";
  TapOpeners::slots().enterDDZTable(*table);
  ASSERT_TRUE(waitForFrames("ka", 1));
  // The first two parts of the seat are the ids the fixture gave the table, 35 and 120.
  EXPECT_EQ(bodies("ka")[0], (Json{{"seat", "35-120-1"}, {"pass", ""}}));

  // Own seat 2: seat 3 sits left, seat 1 right.
  sit(2, Json::array({other(31, "三号", 3), other(11, "一号", 1, 0, 0, 1)}), Json{{"fan", 4}});
  ASSERT_TRUE(MsgCenter::exists());
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/LeftStatePanel/txtName"), "三号");
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/RightStatePanel/txtName"), "一号");
  EXPECT_TRUE(shown("RightStatePanel/txtReady")) << "a player who sat down ready shows it at once";
  EXPECT_FALSE(shown("LeftStatePanel/txtReady"));
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/UpPanel/baseScoreText"), "4");
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/MyStatePanel/txtName"), "me");
  // sit gives a score of 100, which lies in the range of this title, starting at 80.
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/MyStatePanel/levelText"), "佃户");
  EXPECT_EQ(DDZGameOpener::Instance->myseatId, 2);

  TapOpeners::slots().enterDDZTable(*table);
  // A second request would need time to reach the server; without the wait the count could be
  // right too early.
  wait(0.5);
  EXPECT_EQ(sent("ka"), 1u) << "a table is open: the tap asks for nothing";

  // A player who joins later and one who leaves.
  push("kc", Json{{"user_id", 44}, {"action", 4}, {"seat_id", 3}});
  EXPECT_TRUE(shown("LeftStatePanel")) << "another user id leaves nobody";
  push("kc", Json{{"user_id", 31}, {"action", 4}, {"seat_id", 3}});
  EXPECT_FALSE(shown("LeftStatePanel"));
  // A later arrival comes with action 1 and takes the place the left player gave up, since seat 3
  // is still left of seat 2.
  push("kc", Json{{"user_id", 55}, {"action", 1}, {"seat_id", 3}, {"nickname", "新来的"}});
  EXPECT_TRUE(shown("LeftStatePanel"));
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/LeftStatePanel/txtName"), "新来的");
}

TEST_F(DDZTableTest, RelativeSeatsCountOnFromTheOwnSeat) {
  struct Case {
    int seat, mine, relative;
  };
  // The expected values equal (seat - mine + 3) % 3: seat 1 seen from seat 2 is (1 - 2 + 3) % 3 =
  // 2. A result of 1 is the left neighbour, 2 the right one and 0 the own seat.
  for (Case c : {Case{3, 2, 1}, Case{1, 2, 2}, Case{1, 3, 1}, Case{2, 3, 2}, Case{2, 1, 1}, Case{3, 1, 2}, Case{2, 2, 0}})
    EXPECT_EQ(ddz::relativeSeat(c.seat, c.mine), c.relative) << c.seat << " from " << c.mine;
}

TEST_F(DDZTableTest, NoReadyInTenSecondsLeavesTheTableAndReadySendsTheReadyRequest) {
  sit(1, Json::array(), Json{{"first", 1}});
  ASSERT_NE(DDZSelectBase::Instance.get(), nullptr) << "the first player chooses the base";
  // Half a second short of the ten: no leave request may have gone out yet.
  wait(9.5);
  EXPECT_EQ(sent("kp"), 0u);
  // The clock already reads 0 with half a second to go, so a 0 on screen does not mean the time
  // has run out.
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/MyStatePanel/buttonTime/Text"), "0");
  wait(1);
  ASSERT_TRUE(waitForFrames("kp", 1));
  EXPECT_EQ(bodies("kp")[0], Json::object());
  // Gives the popup time to close after the request before its absence is checked.
  wait(0.5);
  EXPECT_FALSE(MsgCenter::exists()) << "the popup closed";
  EXPECT_EQ(DDZSelectBase::Instance.get(), nullptr) << "and the base choice with it";

  // Seated again: ready in time.
  sit(1);
  ASSERT_TRUE(uitest::Tap(part("MyStatePanel/btnReady")));
  ASSERT_TRUE(waitForFrames("kb", 1));
  EXPECT_EQ(bodies("kb")[0], (Json{{"action", 1}}));
  // The reply from the server, not the tap on the button, is what ends the countdown, so it is
  // pushed before the long wait.
  push("kc", Json{{"user_id", kOwnId}, {"action", 2}, {"seat_id", 1}});
  // Eleven seconds go past the limit of ten. The count of kp requests then stays at 1, the one
  // from the first sitting.
  wait(11);
  EXPECT_EQ(sent("kp"), 1u) << "the server's ready stopped the countdown";
  EXPECT_FALSE(shown("MyStatePanel/btnReady"));
  EXPECT_TRUE(shown("MyStatePanel/txtReady"));
}

TEST_F(DDZTableTest, TheBaseChoiceShowsTheBaseSendsItAndCloses) {
  sit(1, Json::array(), Json{{"first", 1}});
  ASSERT_TRUE(uitest::Tap(uitest::FindPath("Canvas/DDZSelectBase(Clone)/btnBase5")));
  ASSERT_TRUE(waitForFrames("kD", 1));
  EXPECT_EQ(bodies("kD")[0], (Json{{"fan", 5}}));
  // No reply to kD is pushed here: the new base shows as soon as it is chosen.
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/UpPanel/baseScoreText"), "5");
  wait(0.5);
  // Only the choice closes; the table popup under it stays open.
  EXPECT_EQ(DDZSelectBase::Instance.get(), nullptr);
  EXPECT_TRUE(MsgCenter::exists());
}

TEST_F(DDZTableTest, BidButtonsAboveTheStandingBidAndTheirSounds) {
  sit(1, Json::array({other(21, "左", 2), other(31, "右", 3)}));
  // With no bid standing, all three bids and the refusal are on offer.
  push("kd", Json{{"kind", 1}, {"seat_id", 1}, {"user_id", kOwnId}});
  for (const char* b : {"btnOne", "btnTwo", "btnThree", "btnNGrab"}) EXPECT_TRUE(shown(std::string("MyStatePanel/") + b)) << b;
  ASSERT_TRUE(uitest::Tap(part("MyStatePanel/btnTwo")));
  ASSERT_TRUE(waitForFrames("ke", 1));
  EXPECT_EQ(bodies("ke")[0], (Json{{"point", 2}}));
  // The buttons go as soon as the bid is sent, before any reply, so a second tap cannot bid twice.
  for (const char* b : {"btnOne", "btnTwo", "btnThree", "btnNGrab"}) EXPECT_FALSE(shown(std::string("MyStatePanel/") + b)) << b;

  // A point of -1 is a refusal. Which clip it gets depends on whether a bid is known: the own 2
  // was only requested, so this one still counts as before any bid.
  push("kf", Json{{"seat_id", 2}, {"point", -1}, {"user_id", 21}});
  EXPECT_EQ(played("Fight/Woman_NoOrder"), 1u) << "nobody has bid at this seat yet";
  // The turn comes back with 2 standing, which leaves 3 as the only higher bid, next to the
  // refusal.
  push("kx", Json{{"next_seatid", 1}, {"point", 2}, {"user_id", kOwnId}});
  EXPECT_FALSE(shown("MyStatePanel/btnOne"));
  EXPECT_FALSE(shown("MyStatePanel/btnTwo"));
  EXPECT_TRUE(shown("MyStatePanel/btnThree"));
  EXPECT_TRUE(shown("MyStatePanel/btnNGrab"));
  ASSERT_TRUE(uitest::Tap(part("MyStatePanel/btnNGrab")));
  ASSERT_TRUE(waitForFrames("ke", 2));
  EXPECT_EQ(bodies("ke")[1], (Json{{"point", -1}}));
  EXPECT_FALSE(shown("MyStatePanel/btnThree"));
  push("kf", Json{{"seat_id", 2}, {"point", -1}, {"user_id", 21}});
  EXPECT_EQ(played("Fight/Woman_NoRob"), 1u) << "after a bid no bid is no rob";
  // The clip name ends in the points that were bid, here 3.
  push("kf", Json{{"seat_id", 3}, {"point", 3}, {"user_id", 31}});
  EXPECT_EQ(played("Fight/Woman_Rob3"), 1u);
  // Nothing can go above 3, so not even the refusal is offered, although it is the own turn.
  push("kx", Json{{"next_seatid", 1}, {"point", 3}, {"user_id", kOwnId}});
  for (const char* b : {"btnOne", "btnTwo", "btnThree", "btnNGrab"}) EXPECT_FALSE(shown(std::string("MyStatePanel/") + b)) << b;

  // A bidding turn that runs out bids nothing.
  push("kd", Json{{"kind", 1}, {"seat_id", 1}, {"user_id", kOwnId}});
  // The bidding turn lasts 20 seconds; the extra half second lets it run out. The third ke request
  // is then the automatic refusal.
  wait(20.5);
  ASSERT_TRUE(waitForFrames("ke", 3));
  EXPECT_EQ(bodies("ke")[2], (Json{{"point", -1}}));
}

TEST_F(DDZTableTest, AnotherSeatsCountdownRunningOutSendsNothingForIt) {
  sit(1, Json::array({other(21, "左", 2), other(31, "右", 3)}));
  ASSERT_TRUE(uitest::Tap(part("MyStatePanel/btnReady")));
  // Stops the ready countdown, which would otherwise leave the table after ten seconds, in the
  // middle of the waits below.
  push("kc", Json{{"user_id", kOwnId}, {"action", 2}, {"seat_id", 1}});
  push("kd", Json{{"kind", 1}, {"seat_id", 2}, {"user_id", 21}});
  EXPECT_TRUE(shown("LeftStatePanel/buttonTime")) << "the left seat counts down";
  EXPECT_FALSE(shown("MyStatePanel/buttonTime"));
  // Longer than the 20 seconds of the turn, so the left seat's clock runs out. Only the own seat's
  // expiry may send a bid.
  wait(21);
  EXPECT_EQ(sent("ke"), 0u);
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/LeftStatePanel/buttonTime/Text"), "0") << "the clock stays at 0";
  // Now the right seat has a turn in which it may pass. Its expiry must not send a pass in the
  // user's name.
  push("ki", Json{{"kind", 1}, {"cards", "51"}, {"seat_id", 2}, {"pre_seat_id", 2}, {"next_seat_id", 3},
                  {"next_user_id", 31}, {"user_id", 21}, {"remind_card", "0,0"}});
  wait(21);
  EXPECT_EQ(sent("kh"), 0u) << "a pass timed out on the right seat is not the user's";
}

TEST_F(DDZTableTest, APlayMustBeAHandThatBeatsTheStandingOneAndPassingSendsNoCards) {
  sit(1, Json::array({other(21, "左", 2), other(31, "右", 3)}));
  // The positions matter for the taps below: 0 and 1 are the 7s, 2 and 3 the 9s, and 4 to 6 the
  // 10, 11 and 12.
  deal("71,73,91,93,101,111,121");
  ASSERT_EQ(hand()->cardCtrlList.size(), 7u);
  // The left player's pair of 8s stands; the own seat is next and may pass.
  push("ki", Json{{"kind", 1}, {"cards", "81,83"}, {"seat_id", 2}, {"pre_seat_id", 2}, {"next_seat_id", 1},
                  {"next_user_id", kOwnId}, {"user_id", 21}, {"remind_card", "0,0,0"}});
  EXPECT_TRUE(shown("MyStatePanel/btnDeal"));
  EXPECT_TRUE(shown("MyStatePanel/btnNDeal"));

  // A play with nothing selected is dropped without a word, so the counts of both notices are
  // added and must come to 0.
  ASSERT_TRUE(uitest::Tap(part("MyStatePanel/btnDeal")));
  EXPECT_EQ(toastCount("请选择合理的手牌！") + toastCount("出牌无效！"), 0u) << "nothing selected: nothing at all";
  tapCard(0);
  tapCard(1);
  EXPECT_EQ(selected(), (std::vector<std::string>{"71", "73"}));
  // Two 7s are a hand, but lower than the standing 8s, so it is refused by comparison and not for
  // its shape.
  ASSERT_TRUE(uitest::Tap(part("MyStatePanel/btnDeal")));
  EXPECT_EQ(toastCount("出牌无效！"), 1u);
  // Refused cards stay selected, so one more tap makes it 7, 7, 9.
  tapCard(2);
  ASSERT_TRUE(uitest::Tap(part("MyStatePanel/btnDeal")));
  EXPECT_EQ(toastCount("请选择合理的手牌！"), 1u) << "7, 7, 9 is no hand";
  // A second tap deselects: the two 7s go, the 9 at position 2 is still selected from before, and
  // position 3 completes the pair.
  tapCard(0);
  tapCard(1);
  tapCard(3);
  EXPECT_EQ(selected(), (std::vector<std::string>{"91", "93"}));
  wait(0.2);
  // Covers all the refused attempts above: none of them may have reached the server.
  EXPECT_EQ(sent("kh"), 0u);
  ASSERT_TRUE(uitest::Tap(part("MyStatePanel/btnDeal")));
  ASSERT_TRUE(waitForFrames("kh", 1));
  EXPECT_EQ(bodies("kh")[0], (Json{{"cards", "91,93"}}));
  // The button is hidden once the play is sent, before the server has answered.
  EXPECT_FALSE(shown("MyStatePanel/btnDeal"));

  // The server takes the play: the hand keeps five, the desk shows the 9s in front of the user.
  push("ki", Json{{"kind", 1}, {"cards", "91,93"}, {"seat_id", 1}, {"pre_seat_id", 1}, {"next_seat_id", 2},
                  {"next_user_id", 21}, {"user_id", kOwnId}, {"remind_card", "71,73,101,111,121"}});
  EXPECT_EQ(played("Fight/Woman_dui9"), 1u);
  // The desk shows the two cards of this play, not the 8s that lay there before.
  EXPECT_EQ(part("DeskCtrl/CardPoint")->childCount(), 2u);
  size_t shownCards = 0;
  // A played card is not taken out of the list. The five remaining cards are shown in the first
  // places and the surplus objects are switched off, so the visible ones are counted, not the
  // entries.
  for (auto& ref : hand()->cardCtrlList) shownCards += ref.get()->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(shownCards, 5u);

  // Both others pass: the user leads, any hand goes without comparison, and there is no pass.
  push("ki", Json{{"kind", 1}, {"cards", ""}, {"seat_id", 2}, {"pre_seat_id", 1}, {"next_seat_id", 3},
                  {"next_user_id", 31}, {"user_id", 21}});
  EXPECT_EQ(played("Fight/Woman_buyao1"), 1u);
  EXPECT_EQ(part("DeskCtrl/CardPoint")->childCount(), 2u) << "a pass leaves the desk";
  push("ki", Json{{"kind", 1}, {"cards", ""}, {"seat_id", 3}, {"pre_seat_id", 1}, {"next_seat_id", 1},
                  {"next_user_id", kOwnId}, {"user_id", 31}});
  EXPECT_TRUE(shown("MyStatePanel/btnDeal"));
  EXPECT_FALSE(shown("MyStatePanel/btnNDeal"));
  // Position 0 shows 71 again, and the request holds that card alone: the selection of the 9s is
  // not carried over to the new layout.
  tapCard(0);
  ASSERT_TRUE(uitest::Tap(part("MyStatePanel/btnDeal")));
  ASSERT_TRUE(waitForFrames("kh", 2));
  EXPECT_EQ(bodies("kh")[1], (Json{{"cards", "71"}}));

  // A turn that may pass: the pass button.
  push("ki", Json{{"kind", 1}, {"cards", "141"}, {"seat_id", 3}, {"pre_seat_id", 3}, {"next_seat_id", 1},
                  {"next_user_id", kOwnId}, {"user_id", 31}, {"remind_card", "0"}});
  ASSERT_TRUE(uitest::Tap(part("MyStatePanel/btnNDeal")));
  ASSERT_TRUE(waitForFrames("kh", 3));
  // A pass is a request without a "cards" field, not one with an empty list.
  EXPECT_EQ(bodies("kh")[2], Json::object());
  EXPECT_FALSE(shown("MyStatePanel/btnNDeal"));
}

TEST_F(DDZTableTest, ALeadThatTimesOutPlaysTheLastShownCard) {
  sit(1, Json::array({other(21, "左", 2), other(31, "右", 3)}));
  deal("31,52,83,124");
  // The own 124 has been played and three cards remain, so the fourth object in the list is
  // switched off but still there.
  push("ki", Json{{"kind", 1}, {"cards", "124"}, {"seat_id", 1}, {"pre_seat_id", 1}, {"next_seat_id", 2},
                  {"next_user_id", 21}, {"user_id", kOwnId}, {"remind_card", "31,52,83"}});
  // Kind 2 gives the own seat the lead, where passing is not possible. When the time runs out, a
  // card has to be played instead.
  push("kd", Json{{"kind", 2}, {"seat_id", 1}, {"user_id", kOwnId}});
  EXPECT_TRUE(shown("MyStatePanel/btnDeal"));
  EXPECT_FALSE(shown("MyStatePanel/btnNDeal"));
  wait(20.5);
  ASSERT_TRUE(waitForFrames("kh", 1));
  EXPECT_EQ(bodies("kh")[0], (Json{{"cards", "83"}})) << "the fourth card is hidden: the third goes";
  // Another full turn passes without a new one being announced, so a countdown that started itself
  // again would show up as a second request.
  wait(21);
  EXPECT_EQ(sent("kh"), 1u) << "it runs out once";
}

TEST_F(DDZTableTest, TheOtherHandsCountTheirBacksAndANewDealTakesTheOldBacksAway) {
  sit(1, Json::array({other(21, "左", 2), other(31, "右", 3)}));
  // Only the own hand is named in a deal. The others get 17 backs each, however many cards the
  // user received.
  deal("31,32");
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/LeftPlayerCtrl/NumText"), "17");
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/RightPlayerCtrl/NumText"), "17");
  // Seat 2 is the left neighbour and becomes landlord: 17 backs and the 3 bottom cards make 20.
  push("ki", Json{{"kind", 2}, {"cards", "41,42,43"}, {"laird_seat", 2}, {"laird_userid", 21}, {"player_card", ""}});
  engine.stepFrames(2);
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/LeftPlayerCtrl/NumText"), "20");
  EXPECT_EQ(uitest::Widget<ui::Image>(std::string(kTable) + "/UpPanel/imgCard2")->sprite->name, "Poker/42");
  EXPECT_EQ(partOf<ui::Image>("LeftStatePanel/imgIdentity")->sprite->name, "Identity/Landlord");
  EXPECT_EQ(partOf<ui::Image>("RightStatePanel/imgIdentity")->sprite->name, "Identity/Farmer");
  // Two of the 20 cards are played. The server sends the rest as 18 unnamed entries, and their
  // number is what counts.
  push("ki", Json{{"kind", 1}, {"cards", "51,52"}, {"seat_id", 2}, {"pre_seat_id", 2}, {"next_seat_id", 3},
                  {"next_user_id", 31}, {"user_id", 21}, {"remind_card", zeros(18)}});
  engine.stepFrames(2);
  auto* left = partOf<LeftPlayerCtrl>("LeftPlayerCtrl");
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/LeftPlayerCtrl/NumText"), "18");
  // List and children are both counted: an entry left behind for a removed back would put the next
  // count out, and a back left in the scene would still be seen.
  EXPECT_EQ(left->cardObjectList.size(), 18u) << "the backs beyond the count leave the list";
  EXPECT_EQ(part("LeftPlayerCtrl/CardPoint")->childCount(), 18u);

  deal("31,32");
  // Without clearing, the 17 new backs would join the 18 old ones and make 35.
  EXPECT_EQ(part("LeftPlayerCtrl/CardPoint")->childCount(), 17u) << "the old backs went";
  EXPECT_EQ(part("RightPlayerCtrl/CardPoint")->childCount(), 17u);
}

TEST_F(DDZTableTest, TheOwnLandlordHandIsLaidOutAgainAndAShorterOneHidesTheRest) {
  sit(1, Json::array({other(21, "左", 2), other(31, "右", 3)}));
  deal("31,41,51");
  // player_card is the complete hand with the three bottom cards in it, so the hand is laid out
  // from this list and not added to: six cards, not nine.
  push("ki", Json{{"kind", 2}, {"cards", "61,71,81"}, {"laird_seat", 1}, {"laird_userid", kOwnId},
                  {"player_card", "31,41,51,61,71,81"}});
  ASSERT_EQ(hand()->cardCtrlList.size(), 6u);
  EXPECT_EQ(hand()->cardCtrlList[5].get()->cardDto.Name, "81");
  EXPECT_EQ(partOf<ui::Image>("MyStatePanel/imgIdentity")->sprite->name, "Identity/Landlord");
  // A hand shorter than the one laid out (a server's fault): the surplus goes out of sight.
  push("ki", Json{{"kind", 2}, {"cards", "61,71,81"}, {"laird_seat", 1}, {"laird_userid", kOwnId},
                  {"player_card", "31,41,51,61"}});
  size_t visible = 0;
  // Switched-off objects stay in the list, so its size alone would not show that two cards went
  // out of sight.
  for (auto& ref : hand()->cardCtrlList) visible += ref.get()->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(visible, 4u);
}

TEST_F(DDZTableTest, ADragFromOneCardOverTwoOthersTogglesTheTwoOnly) {
  sit(1, Json::array({other(21, "左", 2), other(31, "右", 3)}));
  deal("31,41,51,61,71");
  auto centre = [&](size_t i) { return uitest::ScreenCenter(hand()->cardCtrlList[i].get()->hitBox.get()->gameObject()); };
  // The three points are fixed before the press, so they do not follow a card that shifts once it
  // is selected.
  const glm::vec2 a = centre(0), b = centre(1), c = centre(2);
  engine::Input::PressMouse(a);
  // Each press, move and release is followed by frames in which the engine handles it. Without
  // them the pointer would jump from the first card to the release, and the middle card would be
  // missed.
  engine.stepFrames(2);
  EXPECT_EQ(selected(), (std::vector<std::string>{"31"})) << "the press toggles the first card";
  engine::Input::MoveMouse(b);
  engine.stepFrames(2);
  engine::Input::MoveMouse(c);
  engine.stepFrames(2);
  EXPECT_TRUE(hand()->cardCtrlList[1].get()->mask.get()->activeSelf()) << "dragged over: highlighted";
  engine::Input::ReleaseMouse(c);
  engine.stepFrames(3);
  // The press had selected 31, yet after the drag it is not selected: only the cards dragged over
  // keep their change.
  EXPECT_EQ(selected(), (std::vector<std::string>{"41", "51"}));
  EXPECT_FALSE(hand()->cardCtrlList[1].get()->mask.get()->activeSelf());

  // A single tap leaves its highlight until the next press on a card.
  tapCard(4);
  // A tap on one card adds it to the selection and leaves the two dragged cards as they are.
  EXPECT_EQ(selected(), (std::vector<std::string>{"41", "51", "71"}));
}

TEST_F(DDZTableTest, LevelTitlesFollowTheScore) {
  struct Case {
    int score;
    const char* title;
  };
  // Most cases sit on either side of a limit: 19 and 20, 79 and 80, 639 and 640, 5119 and 5120.
  // The lower limit belongs to the higher title, and a negative score falls into the lowest one.
  for (Case c : {Case{-5, "包身工"}, Case{19, "包身工"}, Case{20, "短工"}, Case{79, "长工"}, Case{80, "佃户"}, Case{639, "中农"},
                 Case{640, "富农"}, Case{1280, "小地主"}, Case{5119, "大地主"}, Case{5120, "地主头"}})
    EXPECT_EQ(StatePanel::getLevel(c.score), c.title) << c.score;
}

TEST_F(DDZTableTest, TheBarChatsShowsTheMultipleAndRefusesToCloseDuringAGame) {
  sit(1, Json::array({other(21, "左", 2), other(31, "右", 3)}));
  // Posted straight onto the bus, so the label is tested without a bidding frame.
  MsgCenter::Post(AreaCode::UI, UIEvent::CHANGE_MUTIPLE, 2);
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/ButtonPanel/txtMutiple"), "倍数 × 2");

  ASSERT_TRUE(uitest::Tap(part("ButtonPanel/btnChat")));
  EXPECT_TRUE(shown("ButtonPanel/imgChoose"));
  // The same button opens and closes the list of phrases; choosing a phrase closes it as well.
  ASSERT_TRUE(uitest::Tap(part("ButtonPanel/btnChat")));
  EXPECT_FALSE(shown("ButtonPanel/imgChoose"));
  ASSERT_TRUE(uitest::Tap(part("ButtonPanel/btnChat")));
  ASSERT_TRUE(uitest::Tap(part("ButtonPanel/imgChoose/btn3")));
  ASSERT_TRUE(waitForFrames("km", 1));
  EXPECT_EQ(bodies("km")[0], (Json{{"chat_type", 3}}));
  EXPECT_FALSE(shown("ButtonPanel/imgChoose"));

  // The server's echo: the speaker's bubble, its sound; a second line gets its own three seconds.
  push("km", Json{{"user_id", 21}, {"chat_type", 3}});
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/LeftStatePanel/imgChat/Text"), "快点儿吧，我等到花儿都谢了");
  EXPECT_EQ(played("Chat/Chat_3"), 1u);
  wait(2);
  push("km", Json{{"user_id", 21}, {"chat_type", 6}});
  // Had the first line's timer kept running, it would have hidden the bubble at 3 seconds, one
  // second after the second line appeared.
  wait(2);
  EXPECT_TRUE(shown("LeftStatePanel/imgChat")) << "4 s after the first line, 2 s after the second";
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/LeftStatePanel/imgChat/Text"), "不要走，决战到天亮！");
  // Now 3.2 seconds after the second line, just past its own three.
  wait(1.2);
  EXPECT_FALSE(shown("LeftStatePanel/imgChat"));

  // Status 100 for a list that includes the own id marks the game as running, which blocks the
  // close button.
  push("kt", Json{{"game_status_client", 100}, {"action", 3}, {"desk_id", "35-120"}, {"users", {21, kOwnId, 31}}});
  ASSERT_TRUE(uitest::Tap(part("ButtonPanel/btnClose")));
  EXPECT_EQ(toastCount("对局中，无法退出游戏！"), 1u);
  // Time for a leave request to arrive, should the refused tap have sent one after all.
  wait(0.5);
  EXPECT_EQ(sent("kp"), 0u);
  EXPECT_TRUE(MsgCenter::exists());
  // Another status for the same users lifts the block, so the same button now leaves the table.
  push("kt", Json{{"game_status_client", 1}, {"action", 5}, {"desk_id", "35-120"}, {"users", {21, kOwnId, 31}}});
  ASSERT_TRUE(uitest::Tap(part("ButtonPanel/btnClose")));
  ASSERT_TRUE(waitForFrames("kp", 1));
  wait(0.5);
  EXPECT_FALSE(MsgCenter::exists());
}

TEST_F(DDZTableTest, TheResultShowsEveryRowAndContinuesByItselfAfterTenSeconds) {
  sit(1, Json::array({other(21, "左", 2, 100, 500), other(31, "右", 3)}));
  // Lets the popup settle for a few frames before the result arrives.
  wait(0.2);
  // The own row has win 1 and decides music and picture; the left player's 0 has no say in them.
  push("kj", Json{{"kind", 1},
                  {"score_stat", {Json{{"user_id", kOwnId}, {"seat_id", 1}, {"nickname", "me"}, {"score", 6}, {"money", 60}, {"exp", 10}, {"win", 1}},
                                  Json{{"user_id", 21}, {"seat_id", 2}, {"nickname", "左"}, {"score", 40}, {"money", -30}, {"exp", 5}, {"win", 0}}}}});
  EXPECT_EQ(played("Fight/MusicEx_win"), 1u);
  EXPECT_TRUE(shown("OverPanel"));
  EXPECT_TRUE(shown("OverPanel/winImage"));
  EXPECT_FALSE(shown("OverPanel/failImage"));
  EXPECT_FALSE(shown("OverPanel/ExcapeObject"));
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/OverPanel/scoreItem1/nicknameText"), "me");
  EXPECT_TRUE(shown("OverPanel/scoreItem1/selfFlag"));
  EXPECT_FALSE(shown("OverPanel/scoreItem2/selfFlag"));
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/OverPanel/scoreItem2/gcoinText"), "-30");
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/OverPanel/scoreItem3/nicknameText"), "") << "two entries: the third row as it was";
  // The left seat showed 100 and 500: 40 and -30 give 140, 470 and the title of 140.
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/LeftStatePanel/scoreText"), "140");
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/LeftStatePanel/moneyText"), "470");
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/LeftStatePanel/levelText"), "佃户");
  // Still inside the ten seconds, so no request to continue yet.
  wait(9.5);
  EXPECT_EQ(sent("kb"), 0u);
  wait(1);
  ASSERT_TRUE(waitForFrames("kb", 1));
  // Continuing by itself sends the same request as the ready button.
  EXPECT_EQ(bodies("kb")[0], (Json{{"action", 1}}));
  EXPECT_FALSE(shown("OverPanel"));

  // A fled player: the notice names him, neither picture shows.
  push("kj", Json{{"kind", 2}, {"nickname", "逃兵"},
                  {"score_stat", {Json{{"user_id", kOwnId}, {"seat_id", 1}, {"nickname", "me"}, {"score", 2}, {"money", 20}, {"exp", 10}, {"win", 1}}}}});
  EXPECT_TRUE(shown("OverPanel/ExcapeObject"));
  EXPECT_EQ(uitest::Read(std::string(kTable) + "/OverPanel/ExcapeObject/excapeName"), "逃兵");
  EXPECT_FALSE(shown("OverPanel/winImage"));
  EXPECT_FALSE(shown("OverPanel/failImage"));
  // With no row for the own user there is no win to find, and the result counts as lost. It also
  // brings the pictures back after the notice about the fled player.
  push("kj", Json{{"kind", 1}, {"score_stat", Json::array()}});
  EXPECT_EQ(played("Fight/MusicEx_Lose"), 1u);
  EXPECT_TRUE(shown("OverPanel/failImage"));
  ASSERT_TRUE(uitest::Tap(part("OverPanel/leaveButton")));
  ASSERT_TRUE(waitForFrames("kp", 1));
}

TEST_F(DDZTableTest, ATableWhoseSceneGoesLeavesItAndTheNextTapAsksAgain) {
  sit(1, Json::array({other(21, "左", 2), other(31, "右", 3)}));
  ASSERT_TRUE(MsgCenter::exists());
  // A scene change takes the canvas, and the popup under it, away.
  engine::GameObject::Destroy(uitest::FindPath("Canvas"));
  ASSERT_TRUE(waitForFrames("kp", 1));
  EXPECT_FALSE(MsgCenter::exists());
  // The popup needs a canvas to open under, and the old one is gone.
  uitest::UiScene::Make();
  TapOpeners::slots().enterDDZTable(*table);
  // sit only pushes the reply and asks for nothing, so this is the first ka request. It shows that
  // the old table no longer blocks a tap.
  ASSERT_TRUE(waitForFrames("ka", 1));
}

TEST_F(DDZTableTest, AJoinReplyWithoutTheOwnSeatOpensAndPostsNothing) {
  // Without a "seat_id" the own seat reads as 0, outside 1 to 3. The reply is dropped as a whole,
  // because no neighbour can be placed without it.
  push("ka", Json{{"score", 1}, {"user_infos", Json::array({other(21, "左", 2)})}});
  EXPECT_FALSE(MsgCenter::exists());
  EXPECT_GE(logCount("seat_id 0 is not a seat of the table"), 1u);
  // A wrong seat of another player is less serious: only that player is left out, and the table
  // opens with the rest.
  sit(1, Json::array({other(21, "左", 2), other(31, "错", 7)}));
  EXPECT_TRUE(MsgCenter::exists());
  EXPECT_GE(logCount("seat 7 is not a seat of the table"), 1u);
  EXPECT_FALSE(shown("RightStatePanel")) << "nobody at the right";
}

}  // namespace
}  // namespace lumivale
