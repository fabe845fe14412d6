#pragma once
// The sandbox's tug-of-war tables: ten seats, odd seats blue and even red. The first player to sit
// is the admin and chooses the stake ("rD"); simulated players sit a few seconds later, one less
// than would even the teams, and get ready after a moment. The admin's "rs" starts a game when the
// teams are even and everybody is ready ("rf" with game_time 60); every pull ("rh") goes to its
// team's total and the table hears "rk"; simulated players pull too. At the end "ro" settles the
// stake: each winner gets it, each loser pays it, a draw moves nothing. A table where simulated
// players play among themselves is offered for watching ("ra" with "look", then "rv").

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "game_world.h"
#include "sandbox_tables.h"

namespace lumivale::sandbox {

class SandboxTug {
 public:
  static inline std::chrono::milliseconds joinDelay{3000}, readyDelay{2000}, countdown{4000}, botPull{600},
      watchRestart{8000};
  static inline int32_t gameSeconds = 60;
  static constexpr int32_t kFirstBotId = 1930001;
  static constexpr int kSeats = 10;
  static constexpr int32_t kStartMoney = 20000, kDefaultStake = 2000;
  // The table in the first room where simulated players play all the time.
  static constexpr const char* kWatchDesk = "3009-50";
  // The points a pull may carry (the client's three buttons).
  static bool validPoint(int32_t point) { return point == 1 || point == 5 || point == -8; }

  explicit SandboxTug(uint32_t seed = std::random_device{}()) : random_(seed) {}
  void attach(GameWorld& world, SandboxTables& tables);
  // Each player's end of a game: user id, nickname, money won or lost, won.
  std::function<void(int32_t userId, const std::string& nickname, int32_t change, bool won)> onResult;

 private:
  enum class Phase { Waiting, Playing };
  struct Seat {
    int32_t userId = 0;
    bool bot = false;
    std::string nickname;
    int32_t sex = 1;
    bool ready = false;
    int32_t score = 0;
    Clock::time_point nextPull{};
  };
  struct Table {
    int32_t scene = 0;
    std::string desk;
    std::array<Seat, kSeats> seats;  // seat n is element n - 1
    Phase phase = Phase::Waiting;
    int32_t admin = 0;               // seat, 0 while nobody sits
    int32_t stake = 0;               // 0 until the first player chose
    int32_t blue = 0, red = 0;
    bool watch = false;              // simulated players only, all the time
    bool botsPending = false;
    Clock::time_point botsJoin{}, botsReady{}, pullsFrom{}, endsAt{}, startAt{};
    std::set<int32_t> watchers;      // users watching the game
  };
  using Key = std::pair<int32_t, std::string>;

  Table* tableOf(int32_t userId, int32_t* seat = nullptr);
  Table* watched(int32_t userId);
  void join(GameWorld& world, Player& p, const std::string& seatText);
  void watch(GameWorld& world, Player& p, const std::string& desk);
  void chooseStake(GameWorld& world, Table& t, int32_t seat, int32_t fan);
  void ready(GameWorld& world, Table& t, int32_t seat, bool on);
  void changeSeat(GameWorld& world, Table& t, int32_t from, int32_t to);
  bool mayStart(const Table& t) const;
  void start(GameWorld& world, Table& t);
  void pull(GameWorld& world, Table& t, int32_t seat, int32_t point);
  void settle(GameWorld& world, Table& t);
  void leave(GameWorld& world, Table& t, int32_t seat);
  void addBots(GameWorld& world, Table& t, int count);
  void step(GameWorld& world, Table& t, Clock::time_point now);
  void toTable(GameWorld& world, const Table& t, std::string_view cmd, const Json& body, int32_t exceptUser = 0);
  void status(GameWorld& world, const Table& t, int32_t action);
  Json record(const Table& t, int32_t seat) const;
  Json everybody(const Table& t) const;
  int32_t& money(int32_t userId);
  Clock::duration jitter(Clock::duration base);

  std::map<Key, Table> tables_;
  std::map<int32_t, int32_t> money_;
  int32_t nextBot_ = kFirstBotId;
  std::mt19937 random_;
  SandboxTables* roomTables_ = nullptr;
};

}  // namespace lumivale::sandbox
