// The sandbox's mahjong tables on loopback: a user sits, chooses the stake, is joined by three
// simulated players, draws, discards, pongs and wins when offered until the hand ends with its rows;
// a user who leaves during a hand has fled; the rules the sandbox plays by.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>

#include <httplib.h>

#include "sandbox_mahjong.h"
#include "sandbox_server.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;
using sandbox::SandboxMahjong;

// Plays mahjong hands over the socket as a user's client would, answering each frame of the
// sandbox, and checks the rule functions directly. The fixture shortens the table's waiting times
// before it starts the server. In the long test the frame loop keeps its own copy of the hand,
// filled from the deal and the draws and reduced by discards and pongs, because the next discard
// is chosen from it. The settlement frame ends the loop and is then compared with the ranking
// served over the web.
std::vector<int32_t> codes(const std::string& text) {
  std::vector<int32_t> out;
  size_t at = 0;
  while (at < text.size()) {
    // A missing comma counts as the end of the text, so the last number is read too. For "11,12"
    // at goes 0, 3, 6, and 6 is past the end; an empty text gives no codes.
    const size_t comma = std::min(text.find(',', at), text.size());
    out.push_back(std::stoi(text.substr(at, comma - at)));
    at = comma + 1;
  }
  return out;
}

struct SandboxMahjongTest : ::testing::Test {
  void SetUp() override {
    // These times are static and so shared by the whole process: they are set before the server
    // starts and put back in TearDown.
    SandboxMahjong::joinDelay = 200ms;
    SandboxMahjong::actDelay = 20ms;
    SandboxMahjong::readyDelay = 100ms;
    SandboxMahjong::dealTime = 100ms;
    options.socketPort = 0;
    options.webPort = 0;
    server.emplace(options);
    ASSERT_EQ(server->start(), std::nullopt);
  }
  void TearDown() override {
    // The server goes first, so that no table is still running while the times change.
    server.reset();
    SandboxMahjong::joinDelay = 3000ms;
    SandboxMahjong::actDelay = 1000ms;
    SandboxMahjong::readyDelay = 1500ms;
    SandboxMahjong::dealTime = 8000ms;
  }
  int32_t enter(WirePeer& peer, const std::string& token) {
    const int32_t id = peer.login(token);
    peer.send("bc", Json{{"scene_id", 3}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
    // The id counts only once the scene has answered; 0 means it was not entered.
    return peer.expect("bc") ? id : 0;
  }
  sandbox::SandboxServer::Options options;
  std::optional<sandbox::SandboxServer> server;
};

TEST_F(SandboxMahjongTest, AUserPlaysAHandAgainstThreeSimulatedPlayersToItsSettlement) {
  WirePeer me(server->socketPort());
  ASSERT_GT(enter(me, "mj-player"), 0);
  me.send("ma", Json{{"seat", "3006-46-1"}, {"pass", ""}});
  auto joined = me.expect("ma");
  ASSERT_TRUE(joined.has_value());
  EXPECT_EQ(joined->value("first", 0), 1) << "the first user chooses the stake";
  // The seat is taken from the reply. Each later frame is compared with it to tell the user's own
  // moves from the others'.
  const int32_t mySeat = joined->value("seat_id", 0);
  me.send("mD", Json{{"fan", 2}});
  me.send("mb", Json{{"action", 1}});

  std::vector<int32_t> hand;
  std::map<int32_t, int> seen;  // every tile shown: dealt to me, drawn by me, discarded
  int sat = 0, discards = 0;
  bool stakeShown = false, playing = false, readyAnswered = false;
  std::optional<Json> result;
  // Bounded twice: at most 5000 frames, and 10 seconds of silence fail the test, so a stuck hand
  // cannot hang it.
  for (int frames = 0; frames < 5000 && !result; ++frames) {
    auto f = me.next(10s);
    ASSERT_TRUE(f.has_value()) << "the hand goes on";
    const Json& b = f->body;
    if (f->cmd == "mc" && b.value("action", 0) == 1) ++sat;
    if (f->cmd == "mb") readyAnswered = !b.contains("not_enough_money");
    if (f->cmd == "mt") {
      // The table's state arrives many times, so each flag stays set once its value has been seen.
      stakeShown = stakeShown || b.value("fan", 0) == 2;
      playing = playing || b.value("game_status_client", 0) == 100;
      EXPECT_EQ(b.value("desk_id", ""), "3006-46");
    }
    if (f->cmd == "md") {
      EXPECT_GE(b.value("seat_id", 0), 1);
      EXPECT_LE(b.value("seat_id", 0), 4);
      for (const char* die : {"dice1", "dice2"}) EXPECT_TRUE(b.value(die, 0) >= 1 && b.value(die, 0) <= 6);
      // The deal follows: a dealer user asks for the first tile when it is laid out.
      if (b.value("seat_id", 0) == mySeat) me.send("me", Json::object());
    }
    if (f->cmd == "mg") {
      hand = codes(b.value("cards", ""));
      ASSERT_EQ(hand.size(), 13u);
      EXPECT_TRUE(std::is_sorted(hand.begin(), hand.end()));
      for (int32_t t : hand) ++seen[t];
    }
    if (f->cmd == "me") {
      // The own draw: win when allowed, else discard the drawn tile.
      const int32_t tile = b.value("card", 0);
      ++seen[tile];
      hand.push_back(tile);
      if (b.value("win", 0) == 1)
        me.send("mf", Json{{"kind", 5}, {"shang", 0}, {"card", tile}, {"pgh_seat", mySeat}});
      else
        me.send("mh", Json{{"card", tile}});
    }
    // The hand loses a tile when the discard is announced, not when it is sent. The user's own
    // discards were counted in seen when dealt or drawn, so only those of the others are added;
    // counting both would break the limit of four.
    if (f->cmd == "mi") {
      ++discards;
      if (b.value("seat_id", 0) != mySeat)
        ++seen[b.value("card", 0)];
      else if (auto it = std::find(hand.begin(), hand.end(), b.value("card", 0)); it != hand.end())
        hand.erase(it);
    }
    if (f->cmd == "my") {
      // Offers name the discarder; a pong or win is taken, anything else passed.
      const int kind = b.value("hu", 0) == 1 ? 5 : b.value("peng", 0) == 1 ? 2 : 6;
      EXPECT_NE(b.value("seat_id", 0), mySeat);
      me.send("mf", Json{{"kind", kind}, {"shang", 0}, {"card", b.value("card", 0)}, {"pgh_seat", b.value("seat_id", 0)}});
    }
    // The discarded tile completes the set, so only two equal tiles leave the hand: 13 become 11,
    // and the discard that follows makes 10.
    if (f->cmd == "mA" && b.value("seat_id", 0) == mySeat && b.value("kind", 0) == 2) {
      // After the own pong the hand discards without drawing: its highest tile.
      for (int k = 0; k < 2; ++k)
        if (auto it = std::find(hand.begin(), hand.end(), b.value("card", 0)); it != hand.end()) hand.erase(it);
      // Drawn tiles were appended at the end, so without sorting the last one need not be the
      // highest.
      std::sort(hand.begin(), hand.end());
      me.send("mh", Json{{"card", hand.back()}});
    }
    // The sandbox waits for the user to ask for a tile when the turn comes round; without this
    // request the hand would stand still.
    if (f->cmd == "mk" && b.value("next_seat", 0) == mySeat && b.value("type", 0) == 0) me.send("me", Json::object());
    if (f->cmd == "mj") result = b;
  }
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(sat, 3) << "three simulated players";
  EXPECT_TRUE(readyAnswered);
  EXPECT_TRUE(stakeShown && playing);
  EXPECT_GT(discards, 0);
  for (const auto& [tile, n] : seen) EXPECT_LE(n, 4) << "four of each tile at most: " << tile;
  const int kind = result->value("kind", 0);
  EXPECT_TRUE(kind == 1 || kind == 4) << result->dump();
  ASSERT_EQ(result->at("score_stat").size(), 4u);
  ASSERT_EQ(result->at("cards_show").size(), 4u);
  int sum = 0;
  for (const auto& row : result->at("score_stat")) sum += row.value("score", 0);
  EXPECT_EQ(sum, 0) << "what one wins the others pay";
  if (kind == 1) {
    ASSERT_TRUE(result->contains("winner"));
    const int winType = result->value("win_type", 0);
    EXPECT_TRUE(winType == 1 || winType == 3);
  }
  // The games ranking's mahjong list has the four players with their scores.
  httplib::Client web("127.0.0.1", server->webPort());
  auto res = web.Post("/invoke/game/get_ranking", httplib::Params{{"Token", "mj-player"}, {"game_type", "511"}, {"kind", "1"}});
  ASSERT_TRUE(res);
  const Json ranked = Json::parse(res->body);
  ASSERT_EQ(ranked["info"].size(), 4u) << ranked.dump();
  // The ranking may be in another order, so each row is looked up by user and score together.
  for (const auto& row : result->at("score_stat")) {
    bool listed = false;
    for (const Json& r : ranked["info"]) listed = listed || (r["user_id"] == row["user_id"] && r["score"] == row["score"]);
    EXPECT_TRUE(listed) << row.dump();
  }
  // Continue: ready again.
  me.send("mb", Json{{"action", 1}});
  EXPECT_TRUE(me.expect("mb").has_value());
}

TEST_F(SandboxMahjongTest, AUserWhoLeavesDuringAHandHasFled) {
  WirePeer me(server->socketPort());
  ASSERT_GT(enter(me, "mj-fleer"), 0);
  me.send("ma", Json{{"seat", "3006-46-1"}, {"pass", ""}});
  ASSERT_TRUE(me.expect("ma").has_value());
  me.send("mD", Json{{"fan", 1}});
  me.send("mb", Json{{"action", 1}});
  // Leaving counts as flight only during a hand, so the deal is awaited first.
  ASSERT_TRUE(me.expect("mg").has_value());
  // The watcher enters before the user leaves, so that it is there when the table's new state is
  // sent to the room.
  WirePeer watcher(server->socketPort());
  ASSERT_GT(enter(watcher, "mj-watcher"), 0);
  me.send("mp", Json::object());
  auto over = me.expect("mj");
  ASSERT_TRUE(over.has_value());
  EXPECT_EQ(over->value("kind", 0), 2);
  bool fled = false;
  for (const auto& row : over->at("score_stat")) fled = fled || row.value("winner", 0) == -1;
  EXPECT_TRUE(fled);
  // The room hears the table is free again: the simulated players leave with the last user.
  bool waiting = false;
  // Other frames of the room may come first, so up to 40 are read until one shows status 1; a hand
  // in play shows 100.
  for (int i = 0; i < 40 && !waiting; ++i) {
    auto f = watcher.next(5s);
    ASSERT_TRUE(f.has_value());
    waiting = f->cmd == "mt" && f->body.value("game_status_client", 0) == 1;
  }
  EXPECT_TRUE(waiting);
}

TEST(SandboxMahjongRules, FourSetsAndAPairWinAndChowsAreTheRunsOfTheTile) {
  // melds is the number of sets already laid down, which tiles leaves out. A run and a pair with 3
  // melds make four sets and a pair; the same five tiles with 2 melds are one set short.
  const struct {
    SandboxMahjong::Tiles tiles;
    size_t melds;
    bool complete;
  } hands[] = {
      {{11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 21, 21, 45, 45}, 0, true},
      {{11, 11, 11, 12, 13, 14, 15, 16, 17, 18, 19, 19, 19, 15}, 0, true},  // nine gates shape
      {{41, 42, 43, 11, 11, 11, 22, 22, 22, 33, 33, 33, 44, 44}, 0, false},  // winds make no run
      {{18, 19, 21, 31, 31, 31, 32, 32, 32, 33, 33, 33, 45, 45}, 0, false},  // no run across suits
      {{11, 12, 13, 45, 45}, 3, true},
      {{11, 12, 13, 45, 45}, 2, false},
  };
  for (const auto& h : hands) EXPECT_EQ(SandboxMahjong::complete(h.tiles, h.melds), h.complete) << ::testing::PrintToString(h.tiles);
  using Runs = std::vector<std::pair<int32_t, int32_t>>;
  // Each run is given as a code and its lowest tile. For 14 the code is 1 when it ends the run
  // (12, 13, 14), 10 when it is in the middle (13, 14, 15) and 100 when it starts it (14, 15, 16).
  EXPECT_EQ(SandboxMahjong::chows({12, 13, 15, 16}, 14), (Runs{{1, 12}, {10, 13}, {100, 14}}));
  // 19 and 21 are neighbours in the list but not in number, so no run crosses from one suit to the
  // next.
  EXPECT_EQ(SandboxMahjong::chows({18, 21, 22}, 19), (Runs{}));
  EXPECT_EQ(SandboxMahjong::chows({42, 43}, 41), (Runs{}));
  const auto all = SandboxMahjong::wall();
  // 34 kinds of tile, four of each, make 136.
  EXPECT_EQ(all.size(), 136u);
}

}  // namespace
}  // namespace lumivale::testing
