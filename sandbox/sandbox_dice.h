#pragma once
// The sandbox's dice tables, by its own liar's-dice rules: up to six players with five dice each.
// A user sits ("la"); two simulated players sit a few seconds later and are ready at once; when
// everybody seated is ready the round starts ("le"), each rolls ("lh" to the roller, "ly" to the
// others), and the turns go round ("ls" with the counts allowed, "lk" for each call). A plain call
// (type 1) counts the dice of its point and the ones (the ones are wild); an and-one call (type 2)
// counts the dice of its point alone. A call raises the last one: more dice, or as many of a higher
// point (2 < 3 < .. < 6, and for and-one calls 6 < 1). The player whose turn it is may open the last
// call ("lp" k_type 1); any other player may challenge it ("lp" k_type 2, twice the stake); the call
// holds when the dice on the table reach its count. "lp" tells everybody's dice and the two score
// changes; the next round starts "restart" seconds later. A user who leaves during a round has fled
// ("lg" with "dock_score"). Simulated players roll after a moment, open a call their own dice make
// unlikely, and raise otherwise. The room hears "ld" on every change.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game_world.h"
#include "sandbox_tables.h"
#include "user_table.h"

namespace lumivale::sandbox {

class SandboxDice {
 public:
  static inline std::chrono::milliseconds joinDelay{3000}, actDelay{1500}, restartDelay{10000};
  // A user who lets a turn run this long has it opened for him (the client acts at 10 s).
  static inline std::chrono::milliseconds userTurnLimit{25000};
  static constexpr int32_t kFirstBotId = 1910001;
  static constexpr int kSeats = 6, kDice = 5, kStake = 2;

  struct Call {
    int32_t type = 1, count = 0, point = 0;
  };
  // The dice of `point` on the table for a call of `type`.
  static int32_t trueCount(const std::vector<std::vector<int32_t>>& dice, int32_t type, int32_t point);
  // Whether `next` raises `last` (no call yet: `last` count 0) at a table of `players`.
  static bool raises(const Call& last, const Call& next, int players);
  // The counts allowed for each type after `last`: {min, max} of type 1 and of type 2.
  static std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> allowed(const Call& last, int players);

  // Scores are kept for the `maxPlayers` who played last (simulated players take a new id each).
  explicit SandboxDice(uint32_t seed = std::random_device{}(), size_t maxPlayers = 2000)
      : scores_(UserMemory{maxPlayers}), random_(seed) {}
  void attach(GameWorld& world, SandboxTables& tables);

 private:
  enum class Phase { Waiting, Rolling, Calling, Settled };
  struct Seat {
    int32_t userId = 0;
    bool bot = false;
    std::string nickname;
    int32_t sex = 1;
    bool ready = false;
    bool rolled = false;
    std::vector<int32_t> dice;
  };
  struct Table {
    int32_t scene = 0;
    std::string desk;
    std::array<Seat, kSeats> seats;
    Phase phase = Phase::Waiting;
    int32_t turn = -1;
    Call last;
    int32_t lastSeat = -1;
    Clock::time_point due{}, botsJoin{}, restartAt{};
    bool botsPending = false;
  };
  using Key = std::pair<int32_t, std::string>;

  Table* tableOf(int32_t userId, int32_t* seat = nullptr);
  void join(GameWorld& world, Player& p, const std::string& seatText);
  void leave(GameWorld& world, Table& t, int32_t seat);
  void ready(GameWorld& world, Table& t, int32_t seat);
  void startRound(GameWorld& world, Table& t);
  void roll(GameWorld& world, Table& t, int32_t seat);
  void nextTurn(GameWorld& world, Table& t, int32_t seat);
  void call(GameWorld& world, Table& t, int32_t seat, const Call& c);
  void settle(GameWorld& world, Table& t, int32_t opener, int32_t kType);
  void botMove(GameWorld& world, Table& t);
  void step(GameWorld& world, Table& t, Clock::time_point now);
  void toTable(GameWorld& world, const Table& t, std::string_view cmd, const Json& body, int32_t exceptUser = 0);
  void status(GameWorld& world, const Table& t, int32_t action);
  Json seatInfo(const Table& t, int32_t seat) const;
  int players(const Table& t) const;
  int32_t nextSeated(const Table& t, int32_t seat) const;
  Clock::duration botWait(Clock::duration base);

  std::map<Key, Table> tables_;
  UserTable<int32_t> scores_;
  int32_t nextBot_ = kFirstBotId;
  std::mt19937 random_;
  SandboxTables* roomTables_ = nullptr;
};

}  // namespace lumivale::sandbox
