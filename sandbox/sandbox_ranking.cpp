/*
 * Keeps running tallies of finished games per game type and player, and turns them into a ranked
 * list on request. record adds a result to both the all-time and the current month's tally; invoke
 * picks one of the two, sorts by it and builds the JSON. Both use the same map under one mutex, as
 * results and questions come from different threads.
 */
#include "sandbox_ranking.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "form_fields.h"

namespace lumivale::sandbox {

int32_t SandboxRanking::monthNow() const {
  const std::time_t t = std::chrono::system_clock::to_time_t(clock_());
  std::tm parts{};
  gmtime_r(&t, &parts);
  // Counts months in UTC without a gap between years, tm_mon running from 0: December 2023 is 2023
  // * 12 + 11 = 24287, January 2024 is 24288.
  return (parts.tm_year + 1900) * 12 + parts.tm_mon;
}

void SandboxRanking::record(int32_t gameType, int32_t userId, const std::string& nickname, int32_t score, bool won) {
  const int32_t month = monthNow();
  std::lock_guard lock(mutex_);
  auto& players = games_[gameType];
  if (!players.contains(userId) && players.size() >= kPlayersPerGame) {
    auto oldest = std::min_element(players.begin(), players.end(),
                                   [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
    players.erase(oldest);
  }
  Entry& e = players[userId];
  e.nickname = nickname;
  if (e.monthOf != month) {
    e.month = Tally{};
    e.monthOf = month;
  }
  for (Tally* t : {&e.all, &e.month}) {
    t->score += score;
    t->games += 1;
    t->wins += won ? 1 : 0;
  }
  e.last = ++serial_;
}

std::optional<Json> SandboxRanking::invoke(int32_t, const std::string& path, const Field& field) {
  if (path != "/invoke/game/get_ranking") return std::nullopt;
  const int32_t gameType = FormNumber(field("game_type"));
  const int32_t kind = FormNumber(field("kind"));
  if (gameType < 0 || (kind != 1 && kind != 2)) return Json{{"error", "参数错误"}};
  const int32_t month = monthNow();
  struct Row {
    int32_t userId;
    const Entry* entry;
    Tally tally;
  };
  std::lock_guard lock(mutex_);
  std::vector<Row> rows;
  if (auto it = games_.find(gameType); it != games_.end())
    for (const auto& [id, e] : it->second) {
      // record resets a month only with the player's next game, so a tally left from an earlier
      // month is read as empty here. The games test below then drops it, which also keeps the win
      // rate's divisor above zero.
      const Tally t = kind == 2 ? e.all : (e.monthOf == month ? e.month : Tally{});
      if (t.games > 0) rows.push_back(Row{id, &e, t});
    }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.tally.score != b.tally.score ? a.tally.score > b.tally.score : a.userId < b.userId;
  });
  if (rows.size() > kListed) rows.resize(kListed);
  Json info = Json::array();
  for (size_t i = 0; i < rows.size(); ++i) {
    const Tally& t = rows[i].tally;
    const int64_t score = std::clamp<int64_t>(t.score, INT32_MIN, INT32_MAX);
    // Adding half the games rounds the share to the nearest percent: 2 wins of 3 give (200 + 1) /
    // 3 = 67%.
    info.push_back(Json{{"order", static_cast<int32_t>(i + 1)}, {"user_id", rows[i].userId},
                        {"nickname", rows[i].entry->nickname}, {"score", score},
                        {"win_rate", std::to_string((t.wins * 100 + t.games / 2) / t.games) + "%"}});
  }
  return Json{{"info", info}};
}

}  // namespace lumivale::sandbox
