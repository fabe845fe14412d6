// The sandbox's games ranking: the tables' results summed per game type for the month and for all
// time, in score order with the share of games won, as get_ranking answers them.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "sandbox_ranking.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using sandbox::SandboxRanking;
using namespace std::chrono_literals;

// The ranking reads a clock that the test moves, so one set of results answers both kinds: three
// are recorded in November and three in December. Kind 1 covers the month, kind 2 all time.
TEST(SandboxRankingTest, ResultsAreSummedPerGameAndKindInScoreOrderWithTheWinRate) {
  // 2026-11-30 and then 2026-12-01 (UTC).
  std::chrono::system_clock::time_point now = std::chrono::sys_days{std::chrono::year{2026} / 11 / 30} + 12h;
  SandboxRanking ranking([&] { return now; });
  ranking.record(158, 7, "阿明", 300, true);
  ranking.record(158, 8, "小红", -300, false);
  ranking.record(124, 7, "阿明", -20, false);
  now += 24h;
  ranking.record(158, 8, "小红", 120, true);
  ranking.record(158, 9, "小刚", 120, true);
  ranking.record(158, 8, "小红", 30, false);

  // A field that is not in the form reads as an empty string. value() throws if the path is not
  // answered, so a missing reply fails the test.
  const auto ask = [&](const std::string& type, const std::string& kind) {
    const std::map<std::string, std::string> form{{"game_type", type}, {"kind", kind}};
    return ranking.invoke(1, "/invoke/game/get_ranking", [&](const std::string& f) {
      auto it = form.find(f);
      return it == form.end() ? std::string() : it->second;
    }).value();
  };
  const auto row = [](int order, int id, const char* name, int score, const char* rate) {
    return Json{{"order", order}, {"user_id", id}, {"nickname", name}, {"score", score}, {"win_rate", rate}};
  };
  // Player 8 has 120 + 30 = 150 this month with one win in two games, hence 50%.
  EXPECT_EQ(ask("158", "1"), (Json{{"info", {row(1, 8, "小红", 150, "50%"), row(2, 9, "小刚", 120, "100%")}}}))
      << "the month began: last month's games are left out, equal scores by id";
  // Over all time player 8 has -300 + 120 + 30 = -150 and one win in three, shown as 33%, and so
  // falls behind player 9.
  EXPECT_EQ(ask("158", "2"),
            (Json{{"info", {row(1, 7, "阿明", 300, "100%"), row(2, 9, "小刚", 120, "100%"), row(3, 8, "小红", -150, "33%")}}}));
  EXPECT_EQ(ask("124", "2"), (Json{{"info", {row(1, 7, "阿明", -20, "0%")}}}));
  // The only result of this game is from November. A game without results gives an empty list,
  // while an unknown kind or a type that is not a number gives an error.
  EXPECT_EQ(ask("124", "1"), (Json{{"info", Json::array()}}));
  EXPECT_EQ(ask("511", "1"), (Json{{"info", Json::array()}}));
  EXPECT_EQ(ask("158", "3"), (Json{{"error", "参数错误"}}));
  EXPECT_EQ(ask("x", "1"), (Json{{"error", "参数错误"}}));
  EXPECT_FALSE(ranking.invoke(1, "/invoke/game/other", [](const std::string&) { return std::string(); }).has_value());
}

// Scores fall as ids rise, from bound + 1 for player 1 down to 1 for the last. If the lowest score
// were dropped instead of the player unseen longest, player 1 would still lead. With him gone the
// list starts at 2, and its fiftieth entry is player 51.
TEST(SandboxRankingTest, OnlyTheBestFiftyAreListedAndThePlayerUnseenLongestGoesPastTheBound) {
  SandboxRanking ranking;
  const auto bound = static_cast<int32_t>(SandboxRanking::kPlayersPerGame);
  // Player 1 plays first and scores best; the player past the bound pushes him out.
  for (int32_t id = 1; id <= bound + 1; ++id) ranking.record(158, id, "p" + std::to_string(id), bound + 2 - id, true);
  const auto all = ranking.invoke(1, "/invoke/game/get_ranking", [](const std::string& f) {
    return std::string(f == "kind" ? "2" : "158");
  }).value();
  ASSERT_EQ(all["info"].size(), SandboxRanking::kListed);
  EXPECT_EQ(all["info"][0]["user_id"], 2);
  EXPECT_EQ(all["info"][49]["user_id"], 51);
}

}  // namespace
}  // namespace lumivale::testing
