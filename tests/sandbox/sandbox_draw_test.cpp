// The sandbox's draw-and-guess tables on loopback: two users and a simulated player sit and get
// ready, the turns go round the seats, the drawer alone learns the word, its strokes reach the
// others and not itself, guesses are judged, and the game ends with the scores; a user who leaves
// a running game has fled.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>

#include "sandbox_draw.h"
#include "sandbox_server.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

struct SandboxDrawTest : ::testing::Test {
  void SetUp() override {
    sandbox::SandboxDraw::joinDelay = 200ms;
    sandbox::SandboxDraw::guessDelay = 60000ms;  // the simulated guesser keeps quiet
    sandbox::SandboxDraw::strokeStep = 20ms;
    sandbox::SandboxDraw::nextTurnDelay = 200ms;
    sandbox::SandboxDraw::turnLength = 2000ms;
    options.socketPort = 0;
    options.webPort = 0;
    server.emplace(options);
    ASSERT_EQ(server->start(), std::nullopt);
  }
  void TearDown() override {
    server.reset();
    sandbox::SandboxDraw::joinDelay = 2500ms;
    sandbox::SandboxDraw::guessDelay = 9000ms;
    sandbox::SandboxDraw::strokeStep = 100ms;
    sandbox::SandboxDraw::nextTurnDelay = 4000ms;
    sandbox::SandboxDraw::turnLength = 90000ms;
  }
  int32_t enter(WirePeer& peer, const std::string& token) {
    const int32_t id = peer.login(token);
    peer.send("bc", Json{{"scene_id", 3}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
    return peer.expect("bc") ? id : 0;
  }
  // The next frame of `cmd`, the others skipped.
  static std::optional<Json> until(WirePeer& peer, const std::string& cmd, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
      if (auto f = peer.next(limit); f && f->cmd == cmd) return f->body;
    return std::nullopt;
  }
  sandbox::SandboxServer::Options options;
  std::optional<sandbox::SandboxServer> server;
};

TEST_F(SandboxDrawTest, TurnsGoRoundTheSeatsAndTheGameEndsWithTheScores) {
  WirePeer a(server->socketPort()), b(server->socketPort());
  const int32_t idA = enter(a, "draw-a"), idB = enter(b, "draw-b");
  ASSERT_GT(idA, 0);
  ASSERT_GT(idB, 0);
  a.send("Oa", Json{{"seat", "3007-47-0"}, {"pass", ""}});
  auto seatA = until(a, "Oa");
  ASSERT_TRUE(seatA);
  EXPECT_EQ(seatA->value("seat_id", 0), 1);
  EXPECT_TRUE((*seatA)["user_infos"].empty());
  b.send("Oa", Json{{"seat", "3007-47-0"}, {"pass", ""}});
  auto seatB = until(b, "Oa");
  ASSERT_TRUE(seatB);
  ASSERT_EQ((*seatB)["user_infos"].size(), 1u);
  EXPECT_EQ((*seatB)["user_infos"][0].value("user_id", 0), idA);
  auto arrived = until(a, "Oc");
  ASSERT_TRUE(arrived);
  EXPECT_EQ(arrived->value("user_id", 0), idB);
  EXPECT_EQ(arrived->value("action", 0), 1);
  // A simulated player takes the third seat and is ready at once.
  bool botReady = false;
  for (int frames = 0; frames < 50 && !botReady; ++frames) {
    auto f = until(a, "Oc", 5s);
    ASSERT_TRUE(f);
    botReady = f->value("user_id", 0) >= sandbox::SandboxDraw::kFirstBotId && f->value("action", 0) == 2;
  }
  ASSERT_TRUE(botReady);
  a.send("Ob", Json{{"action", 1}});
  b.send("Ob", Json{{"action", 1}});

  // Seat 1 (a) draws first: the word for a alone, the hint for everybody.
  auto turn = until(a, "Od");
  ASSERT_TRUE(turn);
  EXPECT_EQ(turn->value("user_id", 0), idA);
  EXPECT_EQ(turn->value("is_first", 0), 1);
  auto word = until(a, "Oz");
  ASSERT_TRUE(word);
  const std::string answer = word->value("draw_content", "");
  ASSERT_FALSE(answer.empty());
  auto turnB = until(b, "Od");
  ASSERT_TRUE(turnB);
  EXPECT_EQ(turnB->value("draw_tip", ""), turn->value("draw_tip", ""));

  // The drawer's stroke reaches the guesser as it was sent, and not the drawer.
  const Json begin{{"opertype", 18}, {"posx", 0}, {"posy", 0}, {"posz", 0}};
  const Json point{{"posx", 3000.5}, {"posy", 2}, {"posz", 0}};
  a.send("Of", begin);
  a.send("Oh", point);
  auto of = until(b, "Of");
  ASSERT_TRUE(of);
  EXPECT_EQ(*of, begin);
  auto oh = until(b, "Oh");
  ASSERT_TRUE(oh);
  EXPECT_EQ(*oh, point);
  // A guesser's "Of" goes nowhere.
  b.send("Of", begin);

  b.send("Og", Json{{"answer", "不是这个"}});
  auto wrong = until(b, "Og");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->value("is_right", -1), 0);
  b.send("Og", Json{{"answer", answer}});
  auto right = until(b, "Og");
  ASSERT_TRUE(right);
  EXPECT_EQ(right->value("is_right", -1), 1);

  // The simulated guesser keeps quiet: the turn runs out and shows the word.
  auto result = until(a, "Os");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->value("draw_content", ""), answer);
  std::set<int32_t> drawers{idA};
  std::optional<Json> over;
  for (int frames = 0; frames < 500 && !over; ++frames) {
    auto next = a.next(10s);
    ASSERT_TRUE(next) << "the game goes on";
    if (next->cmd == "Od") {
      EXPECT_EQ(next->body.value("is_first", -1), 0);
      drawers.insert(next->body.value("user_id", 0));
    }
    if (next->cmd == "Oz") ADD_FAILURE() << "the word goes to its drawer only";
    if (next->cmd == "Oj") over = next->body;
  }
  ASSERT_TRUE(over) << "every seat drew once";
  EXPECT_EQ(drawers.size(), 3u);
  EXPECT_EQ(over->value("kind", 0), 1);
  ASSERT_EQ((*over)["score_stat"].size(), 3u);
  int32_t scoreA = -1, scoreB = -1;
  for (const auto& s : (*over)["score_stat"]) {
    if (s.value("user_id", 0) == idA) scoreA = s.value("score", -1);
    if (s.value("user_id", 0) == idB) scoreB = s.value("score", -1);
  }
  EXPECT_EQ(scoreA, 1) << "the drawer of a word guessed";
  EXPECT_EQ(scoreB, 2) << "the guesser who got it";
  EXPECT_EQ((*over)["leave_players"].size(), 3u);
}

TEST_F(SandboxDrawTest, AUserWhoLeavesARunningGameHasFled) {
  WirePeer a(server->socketPort()), b(server->socketPort());
  const int32_t idA = enter(a, "draw-c");
  ASSERT_GT(enter(b, "draw-d"), 0);
  a.send("Oa", Json{{"seat", "3007-47-0"}, {"pass", ""}});
  ASSERT_TRUE(until(a, "Oa"));
  b.send("Oa", Json{{"seat", "3007-47-0"}, {"pass", ""}});
  ASSERT_TRUE(until(b, "Oa"));
  a.send("Ob", Json{{"action", 1}});
  b.send("Ob", Json{{"action", 1}});
  ASSERT_TRUE(until(b, "Od"));
  a.send("Op", Json::object());
  auto over = until(b, "Oj");
  ASSERT_TRUE(over);
  EXPECT_EQ(over->value("kind", 0), 2);
  EXPECT_EQ(over->value("seat_id", 0), 1);
  for (const auto& p : (*over)["leave_players"]) EXPECT_NE(p.value("user_id", 0), idA) << "the fled user is not seated";
  auto plate = until(b, "Ot");
  ASSERT_TRUE(plate);
  EXPECT_EQ(plate->value("desk_id", ""), "3007-47");
}

}  // namespace
}  // namespace lumivale::testing
