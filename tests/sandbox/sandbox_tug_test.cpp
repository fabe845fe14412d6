// The sandbox's tug-of-war tables on loopback: a user chooses the stake, simulated players even the
// teams, everybody gets ready, the admin starts, pulls are summed per team and the stake is settled;
// another user watches the table where simulated players play among themselves.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "sandbox_server.h"
#include "sandbox_tug.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;
using sandbox::SandboxTug;

struct SandboxTugTest : ::testing::Test {
  void SetUp() override {
    SandboxTug::joinDelay = 100ms;
    SandboxTug::readyDelay = 50ms;
    SandboxTug::countdown = 50ms;
    SandboxTug::botPull = 60ms;
    SandboxTug::watchRestart = 100ms;
    SandboxTug::gameSeconds = 1;
    options.socketPort = 0;
    options.webPort = 0;
    server.emplace(options);
    ASSERT_EQ(server->start(), std::nullopt);
  }
  void TearDown() override {
    server.reset();
    SandboxTug::joinDelay = 3000ms;
    SandboxTug::readyDelay = 2000ms;
    SandboxTug::countdown = 4000ms;
    SandboxTug::botPull = 600ms;
    SandboxTug::watchRestart = 8000ms;
    SandboxTug::gameSeconds = 60;
  }
  int32_t enter(WirePeer& peer, const std::string& token) {
    const int32_t id = peer.login(token);
    peer.send("bc", Json{{"scene_id", 1001}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
    return peer.expect("bc") ? id : 0;
  }
  sandbox::SandboxServer::Options options;
  std::optional<sandbox::SandboxServer> server;
};

TEST_F(SandboxTugTest, TheFirstPlayerSetsTheStakeAndAGameIsSummedPerTeamAndSettled) {
  WirePeer me(server->socketPort()), other(server->socketPort());
  const int32_t id = enter(me, "tug-admin");
  const int32_t otherId = enter(other, "tug-late");
  me.send("ra", Json{{"seat", "3009-49-1"}, {"pass", ""}});
  auto joined = me.expect("ra");
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->value("first", 0), 1);
  EXPECT_EQ(joined->value("seat_id", 0), 1);
  EXPECT_EQ(joined->value("admin_seat", 0), 1);
  // Only the admin's first choice counts; a start before everybody is ready starts nothing.
  me.send("rD", Json{{"fan", 5000}});
  me.send("rD", Json{{"fan", 100}});
  me.send("rs", Json{{"action", 1}});
  std::map<int32_t, int32_t> seatOf;  // user -> seat
  std::set<int32_t> ready;
  std::optional<Json> start, result;
  int32_t blue = 0, red = 0, pulledOwn = 0;
  for (int frames = 0; frames < 3000 && !result; ++frames) {
    auto f = me.next(5s);
    ASSERT_TRUE(f.has_value()) << "the table goes on";
    const Json& b = f->body;
    if (f->cmd == "rc") seatOf[b.value("user_id", 0)] = b.value("seat_id", 0);
    if (f->cmd == "rr" && b.value("action", 0) == 1) {
      ready.insert(b.value("user_id", 0));
      if (ready.size() == 3) me.send("rb", Json{{"action", 1}});
      if (ready.size() == 4) me.send("rs", Json{{"action", 1}});
    }
    if (f->cmd == "rf") {
      EXPECT_FALSE(start) << "one start";
      start = b;
      // A pull the buttons cannot make counts nothing.
      me.send("rh", Json{{"point", 7}});
      me.send("rh", Json{{"point", 5}});
    }
    if (f->cmd == "rk") {
      EXPECT_TRUE(start) << "pulls only during a game";
      const int32_t seat = b.value("seat_id", 0), point = b.value("point", 0);
      EXPECT_TRUE(SandboxTug::validPoint(point));
      (seat % 2 == 1 ? blue : red) += point;
      EXPECT_EQ(b.value("blue_score", -1), blue);
      EXPECT_EQ(b.value("red_score", -1), red);
      if (b.value("user_id", 0) == id) pulledOwn += point;
    }
    if (f->cmd == "ro") result = b;
  }
  ASSERT_TRUE(start);
  EXPECT_EQ(start->value("game_time", 0), 1);
  ASSERT_TRUE(result);
  EXPECT_EQ(seatOf.size(), 3u) << "three simulated players make two against two";
  EXPECT_EQ(pulledOwn, 5);
  EXPECT_EQ(result->value("blue_score", -1), blue);
  EXPECT_EQ(result->value("red_score", -1), red);
  EXPECT_EQ(result->value("win_money", 0), 5000);
  EXPECT_EQ(result->value("lost_money", 0), -5000);
  ASSERT_EQ((*result)["blue_players"].size(), 2u);
  ASSERT_EQ((*result)["red_players"].size(), 2u);
  EXPECT_EQ((*result)["blue_players"][0].value("user_id", 0), id);
  EXPECT_EQ((*result)["blue_players"][0].value("score", 0), 5);

  // A later joiner reads the stake; the user's money moved by it.
  other.send("ra", Json{{"seat", "3009-49-1"}, {"pass", ""}});
  auto late = other.expect("ra");
  ASSERT_TRUE(late);
  EXPECT_FALSE(late->contains("first"));
  EXPECT_EQ(late->value("fan", 0), 5000);
  EXPECT_EQ(late->value("admin_seat", 0), 1);
  EXPECT_EQ((*late)["user_infos"].size(), 4u);
  int32_t money = 0;
  for (const Json& u : (*late)["user_infos"])
    if (u.value("user_id", 0) == id) money = u.value("money", 0);
  EXPECT_EQ(money, SandboxTug::kStartMoney + (blue == red ? 0 : blue > red ? 5000 : -5000));
  // The admin moves to a free seat, a taken one is refused; the admin leaves and the next seat is admin.
  me.send("re", Json{{"old_seatid", 1}, {"new_seatid", 2}});
  me.send("re", Json{{"old_seatid", 1}, {"new_seatid", 7}});
  auto moved = me.expect("re");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->value("admin_seat", 0), 7);
  me.send("rf", Json::object());
  auto gone = other.expect("rg");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->value("user_id", 0), id);
  EXPECT_EQ(gone->value("seat_id", 0), 7);
  EXPECT_EQ(gone->value("admin_seat", 0), 2);
  (void)otherId;
}

TEST_F(SandboxTugTest, TheSimulatedPlayersTableIsOfferedForWatchingAndTheWatcherHearsItsPullsAndResult) {
  WirePeer me(server->socketPort());
  enter(me, "tug-watcher");
  std::optional<Json> offer;
  for (int tries = 0; tries < 100 && !offer; ++tries) {
    me.send("ra", Json{{"seat", std::string(SandboxTug::kWatchDesk) + "-1"}, {"pass", ""}});
    auto answer = me.expect("ra");
    ASSERT_TRUE(answer);
    if (answer->contains("look")) {
      offer = answer;
    } else {
      // Sat down between two games: up again, and try once more.
      me.send("rf", Json::object());
      me.expect("rg");
      std::this_thread::sleep_for(50ms);
    }
  }
  ASSERT_TRUE(offer) << "the simulated players play";
  EXPECT_EQ(offer->value("desk_id", ""), SandboxTug::kWatchDesk);
  me.send("rv", Json{{"desk_id", SandboxTug::kWatchDesk}, {"pass", ""}});
  auto view = me.expect("rv");
  ASSERT_TRUE(view);
  ASSERT_EQ((*view)["player_info"].size(), 4u);
  Json last = *view;
  std::optional<Json> result;
  for (int frames = 0; frames < 3000 && !result; ++frames) {
    auto f = me.next(5s);
    ASSERT_TRUE(f.has_value());
    if (f->cmd == "rk") last = f->body;
    if (f->cmd == "ro") result = f->body;
  }
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["blue_players"].size() + (*result)["red_players"].size(), 4u);
  EXPECT_EQ(result->value("blue_score", -1), last.value("blue_score", -2)) << "the totals the watcher was told last";
  EXPECT_EQ(result->value("red_score", -1), last.value("red_score", -2));
  // The watch ends with the game: the next game's pulls do not reach him.
  for (auto f = me.next(1500ms); f; f = me.next(300ms)) EXPECT_NE(f->cmd, "rk");
}

}  // namespace
}  // namespace lumivale::testing
