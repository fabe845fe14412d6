#pragma once
// The sandbox's games ranking: the tables report each player's score change at the end of every
// game (the world's thread), the web interface's get_ranking answers from it (its own threads):
// per game type the players by the sum of their score changes, this month (kind 1) or for all
// time (kind 2), with their share of won games.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "game_world.h"

namespace lumivale::sandbox {

class SandboxRanking {
 public:
  using Field = std::function<std::string(const std::string&)>;
  using WallClock = std::function<std::chrono::system_clock::time_point()>;
  // The game types of the tables that report.
  static constexpr int32_t kTugOfWar = 158, kDdz = 124, kMahjong = 511;
  static constexpr size_t kListed = 50;
  // Players kept per game type; past it, the one whose last game is oldest is forgotten.
  static constexpr size_t kPlayersPerGame = 5000;

  explicit SandboxRanking(WallClock clock = &std::chrono::system_clock::now) : clock_(std::move(clock)) {}

  // One player's game at a table of `gameType`.
  void record(int32_t gameType, int32_t userId, const std::string& nickname, int32_t score, bool won);
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);

 private:
  struct Tally {
    int64_t score = 0;
    int32_t games = 0, wins = 0;
  };
  struct Entry {
    std::string nickname;
    Tally all, month;
    int32_t monthOf = 0;  // year * 12 + month of `month`
    uint64_t last = 0;    // order of the last game
  };
  int32_t monthNow() const;
  std::mutex mutex_;
  std::map<int32_t, std::map<int32_t, Entry>> games_;  // game type -> user id -> tally
  uint64_t serial_ = 0;
  WallClock clock_;
};

}  // namespace lumivale::sandbox
