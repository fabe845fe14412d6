// The sandbox's Dou Di Zhu tables on loopback: a user sits, chooses the base, is joined by two
// simulated players, bids and plays a whole game by the hand rules to its result; a user who
// leaves during a game has fled; the simulated players' search for a beating hand.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>

#include "games/ddz/ddz_cards_tool.h"
#include "sandbox_ddz.h"
#include "sandbox_server.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// An npos from find is cut down to the text's size, so the last piece needs no comma after it:
// "31,52" gives 31, then 52, and stops at position 6. An empty text gives no cards, which is how
// an emptied hand reads; an empty piece between two commas would make std::stoi throw.
std::vector<int32_t> codes(const std::string& text) {
  std::vector<int32_t> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    out.push_back(std::stoi(text.substr(at, comma - at)));
    at = comma + 1;
  }
  return out;
}

// The inverse of codes(). Hands are compared as this text so that a failure prints the cards; the
// order of the cards therefore counts.
std::string joined(const std::vector<int32_t>& c) {
  std::string s;
  for (int32_t v : c) s += (s.empty() ? "" : ",") + std::to_string(v);
  return s;
}

struct SandboxDdzTest : ::testing::Test {
  void SetUp() override {
    // The delays are static and shared by every table in the process, so they are shortened before
    // the server is built.
    sandbox::SandboxDdz::joinDelay = 200ms;
    sandbox::SandboxDdz::actDelay = 100ms;
    sandbox::SandboxDdz::readyDelay = 100ms;
    // Port 0 lets the system pick a free port; the tests then ask the server which one it got.
    options.socketPort = 0;
    options.webPort = 0;
    server.emplace(options);
    ASSERT_EQ(server->start(), std::nullopt);
  }
  void TearDown() override {
    // The server goes before the delays are put back, so they do not change under a running table.
    // Later tests in the same process rely on the restored values.
    server.reset();
    sandbox::SandboxDdz::joinDelay = 3000ms;
    sandbox::SandboxDdz::actDelay = 1500ms;
    sandbox::SandboxDdz::readyDelay = 1500ms;
  }
  // Logs in and enters the scene. Returns 0 when the scene's answer does not come, so a caller's
  // check for an id above 0 covers both steps.
  int32_t enter(WirePeer& peer, const std::string& token) {
    const int32_t id = peer.login(token);
    peer.send("bc", Json{{"scene_id", 3}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
    return peer.expect("bc") ? id : 0;
  }
  sandbox::SandboxServer::Options options;
  // Optional so that SetUp can build it after the delays and ports are set, and TearDown can
  // destroy it at a chosen moment.
  std::optional<sandbox::SandboxServer> server;
};

TEST_F(SandboxDdzTest, AUserPlaysAWholeGameAgainstTwoSimulatedPlayersByTheHandRules) {
  WirePeer me(server->socketPort());
  const int32_t id = enter(me, "ddz-player");
  ASSERT_GT(id, 0);
  me.send("ka", Json{{"seat", "3005-45-1"}, {"pass", ""}});
  auto joined_ = me.expect("ka");
  ASSERT_TRUE(joined_.has_value());
  // The default in value() is the wrong answer on purpose: a missing key reads as 0 and fails.
  EXPECT_EQ(joined_->value("first", 0), 1) << "the first user chooses the base";
  const int32_t mySeat = joined_->value("seat_id", 0);
  ASSERT_GE(mySeat, 1);
  ASSERT_LE(mySeat, 3);
  me.send("kD", Json{{"fan", 2}});
  me.send("kb", Json{{"action", 1}});

  // The user's cards as the frames tell them: set at the deal, replaced when the user becomes
  // landlord, and again after each own play.
  std::vector<int32_t> hand;
  std::set<int32_t> others;
  std::vector<int32_t> cardsSeen;
  bool sawPlaying = false, dealt = false;
  std::optional<Json> result;
  // Ends at the result frame. The frame limit stops a game that never finishes, and the wait
  // inside stops one that falls silent.
  for (int frames = 0; frames < 2000 && !result; ++frames) {
    auto f = me.next(10s);
    ASSERT_TRUE(f.has_value()) << "the game goes on";
    const Json& b = f->body;
    if (f->cmd == "kc" && b.value("action", 0) == 1) others.insert(b.value("user_id", 0));
    if (f->cmd == "kt" && b.value("game_status_client", 0) == 100) sawPlaying = true;
    if (f->cmd == "kg") {
      hand = codes(b.value("cards", ""));
      // Three hands of 17 leave 3 of the 54 cards over, which go to the landlord.
      EXPECT_EQ(hand.size(), 17u);
      dealt = true;
    }
    // Bids 3 when the turn to bid is the user's own; turns of the other seats are only watched.
    if (f->cmd == "kd" && b.value("kind", 0) == 1 && b.value("user_id", 0) == id) me.send("ke", Json{{"point", 3}});
    if (f->cmd == "kx" && b.value("user_id", 0) == id) me.send("ke", Json{{"point", -1}});
    if (f->cmd == "ki" && b.value("kind", 0) == 2 && b.value("laird_userid", 0) == id) {
      hand = codes(b.value("player_card", ""));
      // The landlord's hand comes whole, 17 + 3 = 20, so it replaces the old one instead of being
      // added to it.
      EXPECT_EQ(hand.size(), 20u);
    }
    if (f->cmd == "ki" && b.value("kind", 0) == 1) {
      const std::string played = b.value("cards", "");
      // An empty card text is a pass, which is no hand and must not reach the type check.
      if (!played.empty()) {
        const auto c = codes(played);
        // The type check works on ranks, so the card codes are converted first; -1 means the cards
        // form no hand.
        const auto ranks = DDZCardsTool::arrayChangeArray(c);
        EXPECT_NE(DDZCardsTool::getCardsType(ranks), -1) << "every play is a hand: " << played;
        cardsSeen.insert(cardsSeen.end(), c.begin(), c.end());
        // The remaining cards come from the server, so the next lead cannot name a card already
        // played.
        if (b.value("user_id", 0) == id) hand = codes(b.value("remind_card", ""));
      }
    }
    // The own turn: lead the lowest card, or pass.
    const bool lead = (f->cmd == "kd" && b.value("kind", 0) == 2 && b.value("user_id", 0) == id) ||
                      (f->cmd == "ki" && b.value("kind", 0) == 1 && b.value("next_user_id", 0) == id &&
                       b.value("pre_seat_id", 0) == b.value("next_seat_id", 0));
    // A play that hands the turn to the user is to be answered, unless the previous and next seats
    // are the same: then the standing hand is the user's own and the user leads again. Lead and
    // follow exclude each other, so one frame gets at most one move.
    const bool follow = f->cmd == "ki" && b.value("kind", 0) == 1 && b.value("next_user_id", 0) == id && !lead;
    // A single card is always a valid hand, so leading one needs no search.
    if (lead && !hand.empty()) me.send("kh", Json{{"cards", std::to_string(hand.front())}});
    if (follow) me.send("kh", Json::object());
    if (f->cmd == "kj") result = b;
  }
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(dealt);
  EXPECT_TRUE(sawPlaying) << "the room heard the game start";
  EXPECT_EQ(others.size(), 2u) << "two simulated players sat down";
  EXPECT_EQ(result->value("kind", 0), 1);
  const Json& stats = (*result)["score_stat"];
  ASSERT_EQ(stats.size(), 3u);
  int sum = 0, winners = 0;
  for (const Json& s : stats) {
    sum += s.value("score", 0);
    winners += s.value("win", 0);
    EXPECT_EQ(s.value("money", 0), s.value("score", 0) * 10);
  }
  EXPECT_EQ(sum, 0) << "what one side wins the other loses";
  // Either the landlord wins alone or the two others win together.
  EXPECT_TRUE(winners == 1 || winners == 2);
  std::set<int32_t> distinct(cardsSeen.begin(), cardsSeen.end());
  // A set drops duplicates, so equal sizes mean that no code came twice.
  EXPECT_EQ(distinct.size(), cardsSeen.size()) << "no card is played twice";

  // The games ranking has the three players with their scores.
  httplib::Client web("127.0.0.1", server->webPort());
  auto res = web.Post("/invoke/game/get_ranking", httplib::Params{{"Token", "ddz-player"}, {"game_type", "124"}, {"kind", "1"}});
  ASSERT_TRUE(res);
  const Json ranked = Json::parse(res->body);
  ASSERT_EQ(ranked["info"].size(), 3u) << ranked.dump();
  // Matches by user and score, whatever order the ranking lists the players in.
  for (const Json& s : stats) {
    bool listed = false;
    for (const Json& r : ranked["info"])
      listed = listed || (r["user_id"] == s["user_id"] && r["score"] == s["score"]);
    EXPECT_TRUE(listed) << s.dump();
  }
}

TEST_F(SandboxDdzTest, AUserWhoLeavesDuringAGameHasFledAndChatIsRelayed) {
  WirePeer ann(server->socketPort()), bo(server->socketPort());
  const int32_t annId = enter(ann, "ddz-ann"), boId = enter(bo, "ddz-bo");
  ann.send("ka", Json{{"seat", "3005-45-1"}, {"pass", ""}});
  ASSERT_TRUE(ann.expect("ka").has_value());
  ann.send("kD", Json{{"fan", 1}});
  bo.send("ka", Json{{"seat", "3005-45-1"}, {"pass", ""}});
  auto boJoin = bo.expect("ka");
  ASSERT_TRUE(boJoin.has_value());
  // Here 0 is expected, so the default is 1: a missing key must fail.
  EXPECT_EQ(boJoin->value("first", 1), 0);
  EXPECT_EQ(boJoin->value("fan", 0), 1);
  ASSERT_EQ((*boJoin)["user_infos"].size(), 1u) << "ann sits there";
  auto arrived = ann.expect("kc");
  ASSERT_TRUE(arrived.has_value());
  EXPECT_EQ(arrived->value("user_id", 0), boId);
  // Kept to compare with the name in the result once bo has left.
  const std::string boName = arrived->value("nickname", "");
  EXPECT_FALSE(boName.empty());
  bo.send("km", Json{{"chat_type", 4}});
  auto chat = ann.expect("km");
  ASSERT_TRUE(chat.has_value());
  EXPECT_EQ(*chat, (Json{{"user_id", boId}, {"chat_type", 4}}));
  ann.send("kb", Json{{"action", 1}});
  bo.send("kb", Json{{"action", 1}});
  // Only two users are here, so the deal also waits for a simulated player to take the third seat;
  // hence the longer limit.
  ASSERT_TRUE(ann.expect("kg", 10s).has_value());
  bo.send("kp", Json::object());
  auto over = ann.expect("kj", 5s);
  ASSERT_TRUE(over.has_value());
  // Kind 2 is a game ended by a player leaving, where a game played out gives kind 1.
  EXPECT_EQ(over->value("kind", 0), 2);
  EXPECT_EQ(over->value("nickname", ""), boName);
  auto left = ann.expect("kc");
  ASSERT_TRUE(left.has_value());
  EXPECT_EQ(left->value("action", 0), 4);
  EXPECT_EQ(left->value("user_id", 0), boId);
  (void)annId;
}

TEST(SandboxDdzRules, SimulatedPlayersBeatTheStandingHandWithTheSmallestOfItsKind) {
  using sandbox::SandboxDdz;
  // The tens of a code are the rank and the last digit tells equal ranks apart: 71, 72 and 73 are
  // three sevens.
  const std::vector<int32_t> hand{31, 52, 53, 71, 72, 73, 84, 91, 101, 111, 121, 142, 143};
  struct Case {
    std::vector<int32_t> standing;
    // Empty when the hand holds nothing that beats the standing cards.
    std::optional<std::vector<int32_t>> expected;
  };
  // A single 4 is beaten by 52, though that splits the fives. Three sixes with a 4 fall to three
  // sevens with 31, as the extra card need not be higher. For the run 3 to 7, the hand lacks a 4
  // and a 6, so its lowest run starts at 7: 71, 84, 91, 101, 111.
  const std::vector<Case> cases = {
      {{41}, std::vector<int32_t>{52}},
      {{41, 42}, std::vector<int32_t>{52, 53}},
      {{61, 62}, std::vector<int32_t>{71, 72}},
      {{61, 62, 63, 44}, std::vector<int32_t>{71, 72, 73, 31}},
      {{31, 41, 51, 61, 71}, std::vector<int32_t>{71, 84, 91, 101, 111}},
      {{144, 141}, std::nullopt},  // nothing above a pair of aces
      {{181, 191}, std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = SandboxDdz::smallestBeating(hand, c.standing);
    if (c.expected) {
      ASSERT_TRUE(got.has_value()) << joined(c.standing);
      EXPECT_EQ(joined(*got), joined(*c.expected)) << joined(c.standing);
    } else {
      EXPECT_FALSE(got.has_value()) << joined(c.standing);
    }
  }
  EXPECT_EQ(SandboxDdz::deck().size(), 54u);
}

}  // namespace
}  // namespace lumivale::testing
