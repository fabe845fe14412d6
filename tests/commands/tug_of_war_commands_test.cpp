// The tug-of-war commands as the table's panels see them: each command of the server reaches the
// table's slots with what it carries, in the order the panels expect; an offer to watch asks the
// user and the confirmation asks the server for the running game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bus/e_model_message.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "games/tug/tug_of_war_slots.h"
#include "support/ui_driver.h"
#include "support/web_client_fixture.h"

namespace lumivale {
namespace {

using engine::GameObject;

// Joins seat, user id, nickname, sex, score, money and start status with slashes, so one string
// compare covers the whole record: "3/12/me/1/40/900/0".
std::string player(const TugOfWarGamePlayerData& p) {
  return std::to_string(p.seat) + "/" + std::to_string(p.userid) + "/" + p.nickname + "/" + std::to_string(p.sex) + "/" +
         std::to_string(p.score) + "/" + std::to_string(p.money) + "/" + std::to_string(p.start_status);
}

// Keeps the order of the list, so a wrong order fails the compare; an empty list gives "[]".
std::string players(const TugOfWarSlots::Players& list) {
  std::string s = "[";
  for (size_t i = 0; i < list.size(); ++i) s += (i ? " " : "") + player(list[i]);
  return s + "]";
}

// Writes the map's key before each row, as in "12:3/me/4 ", where 12 is the user id the row is
// filed under and 3 the seat. Rows come in key order, each with a trailing space, and a row
// without a name shows as "77:2//9 ".
std::string team(const std::map<int32_t, TugOfWarScoreItemData>& rows) {
  std::string s = "{";
  for (const auto& [id, r] : rows)
    s += std::to_string(id) + ":" + std::to_string(r.seat_id) + "/" + r.user_name + "/" + std::to_string(r.score) + " ";
  return s + "}";
}

// Puts a recorder in each slot the commands call, so a test compares the exact list of calls, with
// their order and arguments. The recorders hold a pointer to the fixture and may be called only
// while it lives.
class TugOfWarCommandsTest : public testing::WebClientFixture {
 protected:
  void SetUp() override {
    WebClientFixture::SetUp();
    auto& s = TugOfWarSlots::slots();
    s.openPanel = [this] { calls.push_back("openPanel"); };
    s.showFan = [this](int32_t fan) { calls.push_back("showFan " + std::to_string(fan)); };
    s.openSelectBase = [this] { calls.push_back("openSelectBase"); };
    s.showItems = [this](int32_t admin, const TugOfWarSlots::Players& list) {
      calls.push_back("showItems " + std::to_string(admin) + " " + players(list));
    };
    s.addItem = [this](const TugOfWarGamePlayerData& p) { calls.push_back("addItem " + player(p)); };
    s.quitTugOfWarGame = [this] { calls.push_back("quit"); };
    s.refreshPlayerItems = [this](int32_t admin, const TugOfWarSlots::Players& list) {
      calls.push_back("refresh " + std::to_string(admin) + " " + players(list));
    };
    s.already = [this](int32_t seat, int32_t user, int32_t action) {
      calls.push_back("already " + std::to_string(seat) + " " + std::to_string(user) + " " + std::to_string(action));
    };
    // This slot answers a question and records nothing, so it does not show in the expected lists.
    s.userSeated = [this] { return seated; };
    s.gameStart = [this](int32_t seconds) { calls.push_back("gameStart " + std::to_string(seconds)); };
    s.removeItem = [this](int32_t seat, int32_t user, int32_t admin, const std::string& name) {
      calls.push_back("remove " + std::to_string(seat) + " " + std::to_string(user) + " " + std::to_string(admin) + " " + name);
    };
    s.updateScore = [this](int32_t seat, int32_t point, int32_t blue, int32_t red) {
      calls.push_back("score " + std::to_string(seat) + " " + std::to_string(point) + " " + std::to_string(blue) + ":" +
                      std::to_string(red));
    };
    s.jiesuan = [this](const TugOfWarResultData& r) {
      calls.push_back("jiesuan " + std::to_string(r.blueScore) + ":" + std::to_string(r.redScore) + " " +
                      std::to_string(r.win_money) + "/" + std::to_string(r.lost_money) + " " + team(r.bluePlayerDatas) +
                      team(r.redPlayerDatas));
    };
    // The map is ordered by seat, so the text runs from the lowest seat up, whatever order the
    // body had.
    s.showLookPlayerItems = [this](int32_t blue, int32_t red, const std::map<int32_t, TugOfWarGamePlayerData>& bySeat) {
      std::string text = "look " + std::to_string(blue) + ":" + std::to_string(red);
      for (const auto& [seat, p] : bySeat) text += " " + std::to_string(seat) + "=" + player(p);
      calls.push_back(text);
    };
  }
  // The calls one command made.
  std::vector<std::string> after(const std::string& code, const Json& body) {
    // Clearing first keeps the calls of earlier commands out of the result; the list is returned
    // as a copy, so the next command does not change it.
    calls.clear();
    push(code, body);
    return calls;
  }

  std::vector<std::string> calls;
  // The answer given to userSeated; a test sets it to false to play a user who is not at the
  // table.
  bool seated = true;
};

TEST_F(TugOfWarCommandsTest, EachCommandReachesTheTablesPanelsWithWhatItCarries) {
  // The two players leave out different members on purpose: "me" has no start_status and "other"
  // no sex, score or money. The expected texts show 0 for those.
  const Json me{{"seat_id", 3}, {"user_id", 12}, {"nickname", "me"}, {"sex", 1}, {"score", 40}, {"money", 900}};
  const Json other{{"seat_id", 2}, {"user_id", 77}, {"nickname", "红方"}, {"start_status", 1}};
  Json sit = me;
  // The user's own data stands at the top level and the others in "user_infos"; showItems must get
  // both as one list, the user first.
  sit["user_infos"] = Json::array({other});
  // With "first" at 1 the base selection opens in place of the stake, so the "fan" of 50 must not
  // show up in the calls. The "admin_seat" of 3 reaches showItems.
  Json first = sit;
  first["first"] = 1;
  first["fan"] = 50;
  first["admin_seat"] = 3;
  // "first" at 0 acts like a missing one: the stake of 20 is shown, and without "admin_seat" the
  // owner's seat is 1.
  Json staked = sit;
  staked["first"] = 0;
  staked["fan"] = 20;
  // The third member is the complete list of slot calls in order; an empty list, as for "rb",
  // demands that no slot is called.
  const struct {
    const char* code;
    Json body;
    std::vector<std::string> calls;
  } rows[] = {
      // Without "first" the stake is shown (0 when absent) and seat 1 owns the table.
      {"ra", sit, {"openPanel", "showFan 0", "showItems 1 [3/12/me/1/40/900/0 2/77/红方/0/0/0/1]"}},
      {"ra", staked, {"openPanel", "showFan 20", "showItems 1 [3/12/me/1/40/900/0 2/77/红方/0/0/0/1]"}},
      {"ra", first, {"openPanel", "openSelectBase", "showItems 3 [3/12/me/1/40/900/0 2/77/红方/0/0/0/1]"}},
      {"rc", other, {"addItem 2/77/红方/0/0/0/1"}},
      {"rb", Json::object(), {}},
      {"re", {{"player_infos", Json::array({me, other})}}, {"refresh 1 [3/12/me/1/40/900/0 2/77/红方/0/0/0/1]"}},
      {"re", {{"admin_seat", 2}, {"player_infos", Json::array()}}, {"refresh 2 []"}},
      {"rr", {{"seat_id", 2}, {"user_id", 77}, {"action", 2}}, {"already 2 77 2"}},
      {"rf", {{"game_time", 30}}, {"gameStart 30"}},
      // The owner's seat is -1 when "rg" leaves it out.
      {"rg", {{"seat_id", 2}, {"user_id", 77}, {"nickname", "红方"}, {"kind", 1}}, {"remove 2 77 -1 红方"}},
      {"rg", {{"admin_seat", 3}, {"seat_id", 2}, {"user_id", 77}, {"nickname", "红方"}, {"kind", 1}}, {"remove 2 77 3 红方"}},
      {"rk", {{"seat_id", 2}, {"user_id", 77}, {"blue_score", 4}, {"red_score", 9}, {"point", 5}}, {"score 2 5 4:9"}},
      {"ro",
       {{"blue_score", 4}, {"red_score", 9}, {"win_money", 30}, {"lost_money", 20},
        {"blue_players", Json::array({{{"seat_id", 3}, {"user_id", 12}, {"nickname", "me"}, {"score", 4}}})},
        {"red_players", Json::array({{{"seat_id", 2}, {"user_id", 77}, {"score", 9}}})}},
       {"jiesuan 4:9 30/20 {12:3/me/4 }{77:2//9 }"}},
      {"ro", {{"blue_score", 0}, {"red_score", 0}, {"win_money", 0}, {"lost_money", 0}, {"blue_players", Json::array()},
              {"red_players", Json::array()}},
       {"jiesuan 0:0 0/0 {}{}"}},
      {"rv",
       {{"blue_score", 1}, {"red_score", 2},
        {"player_info", Json::array({{{"seat_id", 4}, {"user_id", 78}, {"nickname", "乙"}, {"score", 2}},
                                     {{"seat_id", 1}, {"user_id", 79}, {"nickname", "甲"}, {"score", 1}}})}},
       {"look 1:2 1=1/79/甲/0/1/0/0 4=4/78/乙/0/2/0/0"}},
  };
  // The rows share one fixture, and after() clears the record between them. The code and the body
  // are printed on a mismatch, since the loop would not tell which row failed.
  for (const auto& row : rows) EXPECT_EQ(after(row.code, row.body), row.calls) << row.code << " " << row.body.dump();
}

// Each body here must stop before the panel it would normally reach; only the money replies still
// call a slot, the one that quits the table.
TEST_F(TugOfWarCommandsTest, BrokenBodiesAndMoneyShortRepliesCallNoPanel) {
  // A short purse: the toast, then the table is left.
  EXPECT_EQ(after("rc", {{"not_enough_money", "铜币不足"}, {"seat_id", 2}}), std::vector<std::string>{"quit"});
  // "rb" calls nothing with an empty body, as the table above shows; the money member alone makes
  // it quit.
  EXPECT_EQ(after("rb", {{"not_enough_money", "铜币不足"}}), std::vector<std::string>{"quit"});
  // The toasts add up over the test: one from "rc" and one from "rb".
  EXPECT_EQ(toastCount("铜币不足"), 2u);
  // An error reply is shown and goes no further; a start without its time is a broken body.
  EXPECT_TRUE(after("ra", {{"error", "桌子已满"}}).empty());
  EXPECT_EQ(toastCount("桌子已满"), 1u);
  // Taken before the push, so exactly one new failure line is asked for, whatever was logged
  // earlier.
  const size_t failures = logCount("rf:网络连接超时！");
  EXPECT_TRUE(after("rf", Json::object()).empty());
  EXPECT_EQ(logCount("rf:网络连接超时！"), failures + 1);
  // One player twice in a team, or one seat twice among the watched, settles nothing.
  const Json row{{"seat_id", 3}, {"user_id", 12}, {"score", 4}};
  EXPECT_TRUE(after("ro", {{"blue_score", 4}, {"red_score", 9}, {"win_money", 30}, {"lost_money", 20},
                           {"blue_players", Json::array({row, row})}, {"red_players", Json::array()}})
                  .empty());
  EXPECT_TRUE(after("rv", {{"blue_score", 1}, {"red_score", 2}, {"player_info", Json::array({row, row})}}).empty());
  // Nothing fills the slots: the commands do nothing.
  TugOfWarSlots::reset();
  // One body carries members for all five codes, so the same push serves each of them. The last
  // after() left the record empty, so the check below covers just these pushes.
  for (const char* code : {"ra", "rc", "rr", "rf", "rk"}) push(code, {{"seat_id", 1}, {"user_id", 1}, {"action", 1},
                                                                      {"game_time", 3}, {"blue_score", 0}, {"red_score", 0},
                                                                      {"point", 1}, {"user_infos", Json::array()}});
  EXPECT_TRUE(calls.empty());
}

// The same body is pushed twice and only the answer of userSeated differs, so the difference in
// calls comes from the seat alone.
TEST_F(TugOfWarCommandsTest, AStartReachesTheTableOnlyWhileTheUserSitsAtIt) {
  seated = false;
  EXPECT_TRUE(after("rf", {{"game_time", 30}}).empty());
  seated = true;
  EXPECT_EQ(after("rf", {{"game_time", 30}}), std::vector<std::string>{"gameStart 30"});
}

// Follows the offer from the "ra" reply through the dialog to the "rv" request: the desk id has to
// survive until the button is clicked, and goes out with an empty pass.
TEST_F(TugOfWarCommandsTest, AnOfferToWatchAsksTheUserAndTheConfirmationAsksForTheGame) {
  EXPECT_TRUE(after("ra", {{"look", 1}, {"desk_id", "3009-49"}}).empty()) << "no panel opens for an offer to watch";
  ResultTips* dialog = ResultTips::Instance.get();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->label_tips.get(), nullptr);
  EXPECT_EQ(dialog->label_tips->text(), "游戏已开始，是否进入观看？");
  // ASSERT, because without the click no "rv" is sent and the wait below would just run out.
  ASSERT_TRUE(uitest::Click(dialog->gameObject().FindChild("BtnOk")));
  ASSERT_TRUE(waitForFrames("rv", 1));
  EXPECT_EQ(bodies("rv").back(), (Json{{"desk_id", "3009-49"}, {"pass", ""}}));

  // Without the confirm dialog's opener nobody is asked.
  engine.stepFrames(2);
  ASSERT_EQ(ResultTips::Instance.get(), nullptr);
  // The opener is destroyed and a frame stepped before the same offer is pushed again, so the
  // handler meets a client without one and must return quietly.
  GameObject::Destroy(&TipsOpener::Instance->gameObject());
  engine.stepFrames(1);
  push("ra", {{"look", 1}, {"desk_id", "3009-49"}});
  EXPECT_EQ(ResultTips::Instance.get(), nullptr);
}

}  // namespace
}  // namespace lumivale
