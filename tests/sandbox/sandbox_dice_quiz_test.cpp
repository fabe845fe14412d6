// The sandbox's dice and quiz tables on loopback: a user plays a dice round with simulated players
// to its result by the sandbox's own rules, and a whole quiz of ten questions to the winner.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "sandbox_dice.h"
#include "sandbox_quiz.h"
#include "sandbox_server.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;
using sandbox::SandboxDice;
using sandbox::SandboxQuiz;

struct SandboxTableGamesTest : ::testing::Test {
  void SetUp() override {
    SandboxDice::joinDelay = 100ms;
    SandboxDice::actDelay = 50ms;
    SandboxDice::restartDelay = 300ms;
    SandboxQuiz::joinDelay = 100ms;
    SandboxQuiz::readyDelay = 50ms;
    SandboxQuiz::questionTime = 400ms;
    SandboxQuiz::botAnswerDelay = 30ms;
    SandboxQuiz::pauseAfterQuestion = 30ms;
    options.socketPort = 0;
    options.webPort = 0;
    server.emplace(options);
    ASSERT_EQ(server->start(), std::nullopt);
  }
  void TearDown() override {
    server.reset();
    SandboxDice::joinDelay = 3000ms;
    SandboxDice::actDelay = 1500ms;
    SandboxDice::restartDelay = 10000ms;
    SandboxQuiz::joinDelay = 3000ms;
    SandboxQuiz::readyDelay = 1500ms;
    SandboxQuiz::questionTime = 15000ms;
    SandboxQuiz::botAnswerDelay = 3000ms;
    SandboxQuiz::pauseAfterQuestion = 2000ms;
  }
  int32_t enter(WirePeer& peer, const std::string& token) {
    const int32_t id = peer.login(token);
    peer.send("bc", Json{{"scene_id", 1001}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
    return peer.expect("bc") ? id : 0;
  }
  sandbox::SandboxServer::Options options;
  std::optional<sandbox::SandboxServer> server;
};

TEST(SandboxDiceRules, ACallMustRaiseTheLastWithinTheCountsAllowed) {
  using Call = SandboxDice::Call;
  struct Case {
    Call last, next;
    bool raises;
  };
  const Case cases[] = {
      {{1, 0, 0}, {1, 3, 2}, true},   // three players: the first plain call needs three
      {{1, 0, 0}, {1, 2, 6}, false},
      {{1, 0, 0}, {2, 2, 5}, true},   // an and-one call one fewer
      {{1, 0, 0}, {1, 3, 1}, false},  // the ones are wild: no plain call of ones
      {{1, 4, 3}, {1, 4, 5}, true},   // as many of a higher point
      {{1, 4, 3}, {1, 4, 3}, false},
      {{1, 4, 6}, {1, 4, 2}, false},
      {{1, 4, 6}, {1, 5, 2}, true},
      {{1, 4, 6}, {2, 4, 2}, true},   // and-one of as many is a raise
      {{2, 4, 6}, {2, 4, 1}, true},   // and-one: the one above the six
      {{2, 4, 1}, {2, 4, 6}, false},
      {{2, 4, 5}, {1, 4, 6}, false},  // back to plain needs more dice
      {{2, 4, 5}, {1, 5, 2}, true},
      {{1, 14, 2}, {1, 16, 2}, false},  // fifteen dice on the table at most
  };
  for (const Case& c : cases)
    EXPECT_EQ(SandboxDice::raises(c.last, c.next, 3), c.raises)
        << c.last.count << " of " << c.last.point << " (" << c.last.type << ") -> " << c.next.count << " of " << c.next.point << " ("
        << c.next.type << ")";
  const std::vector<std::vector<int32_t>> dice{{1, 2, 2, 5, 6}, {1, 1, 3, 4, 5}};
  EXPECT_EQ(SandboxDice::trueCount(dice, 1, 2), 5) << "twos and the wild ones";
  EXPECT_EQ(SandboxDice::trueCount(dice, 2, 2), 2);
  EXPECT_EQ(SandboxDice::trueCount(dice, 2, 1), 3);
}

TEST_F(SandboxTableGamesTest, AUserPlaysADiceRoundWithSimulatedPlayersToItsResultAndTheNextRoundStarts) {
  WirePeer me(server->socketPort()), watcher(server->socketPort());
  const int32_t id = enter(me, "dice-player");
  ASSERT_GT(enter(watcher, "dice-watcher"), 0);
  me.send("la", Json{{"seat", "3001-41-0"}, {"pass", ""}});
  auto joined = me.expect("la");
  ASSERT_TRUE(joined);
  EXPECT_TRUE((*joined)["user_infos"].empty());
  std::set<int32_t> bots;
  std::vector<int32_t> own;
  std::optional<Json> result;
  bool roundStarted = false, secondRound = false, heardPlaying = false;
  for (int frames = 0; frames < 3000 && !secondRound; ++frames) {
    auto f = me.next(5s);
    ASSERT_TRUE(f.has_value()) << "the round goes on";
    const Json& b = f->body;
    if (f->cmd == "lc") {
      bots.insert(b.value("user_id", 0));
      if (bots.size() == 2) me.send("lb", Json{{"action", 1}});
    }
    if (f->cmd == "le") {
      if (result) secondRound = true;
      roundStarted = true;
      me.send("lh", Json::object());
    }
    if (f->cmd == "lh") {
      for (const Json& d : b["dices"]) own.push_back(d.get<int32_t>());
      EXPECT_EQ(own.size(), 5u);
    }
    if (f->cmd == "ls" && b.value("user_id", 0) == id && !result) {
      // One more than the least count allowed always raises; none left: open.
      if (b.value("min_count", 0) + 1 <= b.value("max_count", 0))
        me.send("lj", Json{{"type", 1}, {"count", b.value("min_count", 0) + 1}, {"dice_point", 2}});
      else
        me.send("lp", Json{{"k_type", 1}});
    }
    if (f->cmd == "lp") result = b;
  }
  ASSERT_TRUE(roundStarted);
  ASSERT_TRUE(result);
  EXPECT_TRUE(secondRound) << "the next round follows the result";
  EXPECT_EQ(bots.size(), 2u);
  // The result tells everybody's dice, and the count is the sandbox's own rule applied to them.
  std::vector<std::vector<int32_t>> all;
  std::map<int32_t, std::vector<int32_t>> byUser;
  for (const Json& e : (*result)["all_dices"]) {
    all.push_back(e["dices"].get<std::vector<int32_t>>());
    byUser[e.value("user_id", 0)] = all.back();
  }
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(byUser[id], own);
  const int32_t type = 1;  // every call here is plain
  EXPECT_EQ(result->value("true_count", -1), SandboxDice::trueCount(all, type, result->value("dice_point", 0)));
  EXPECT_EQ(result->value("k_score", 0), -result->value("bk_score", 0));
  const bool held = result->value("true_count", 0) >= result->value("call_count", 0);
  EXPECT_EQ(result->value("k_score", 0) < 0, held) << "the opener loses when the call holds";
  // The room heard the table's states, the game running among them.
  for (auto f = watcher.next(200ms); f; f = watcher.next(200ms))
    if (f->cmd == "ld" && f->body.value("desk_id", "") == "3001-41" && f->body.value("game_status_client", 0) == 100) heardPlaying = true;
  EXPECT_TRUE(heardPlaying);
}

TEST_F(SandboxTableGamesTest, AUserAnswersTenQuestionsWithSimulatedPlayersAndTheWinnerHasTheMostPoints) {
  WirePeer me(server->socketPort());
  const int32_t id = enter(me, "quiz-player");
  me.send("xa", Json{{"seat", "3008-48-0"}});
  ASSERT_TRUE(me.expect("xa"));
  int questions = 0, botsReady = 0;
  std::map<int32_t, int32_t> scores;
  std::optional<Json> end;
  std::string right;
  for (int frames = 0; frames < 4000 && !end; ++frames) {
    auto f = me.next(5s);
    ASSERT_TRUE(f.has_value()) << "the quiz goes on";
    const Json& b = f->body;
    if (f->cmd == "xc" && b.value("action", 0) == 2 && ++botsReady == 2) me.send("xb", Json{{"action", 1}});
    if (f->cmd == "xd" || f->cmd == "xn") {
      ++questions;
      const Json& q = f->cmd == "xd" ? b["question_info"] : b["next_question"];
      // The user answers the first option, twice (the second counts nothing).
      me.send("xf", Json{{"answer", q.value("answer1", "")}});
      me.send("xf", Json{{"answer", q.value("answer2", "")}});
    }
    if (f->cmd == "xi") {
      const int32_t user = b.value("user_id", 0);
      EXPECT_GE(b.value("current_score", 0), scores[user]);
      scores[user] = b.value("current_score", 0);
    }
    if (f->cmd == "xj") end = b;
  }
  ASSERT_TRUE(end);
  EXPECT_EQ(questions, SandboxQuiz::kQuestions);
  EXPECT_EQ(end->value("kind", 0), 1);
  int32_t best = -1, winner = 0;
  for (const Json& s : (*end)["score_stat"]) {
    EXPECT_EQ(s.value("score", -1), scores[s.value("user_id", 0)]);
    if (s.value("score", 0) > best) {
      best = s.value("score", 0);
      winner = s.value("user_id", 0);
    }
  }
  EXPECT_EQ(end->value("winner", 0), winner);
  EXPECT_EQ((*end)["leave_players"].size(), 3u);
  (void)id;
}

}  // namespace
}  // namespace lumivale::testing
