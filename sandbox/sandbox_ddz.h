#pragma once
// The sandbox's Dou Di Zhu tables: every table of a scene, addressed by its desk id. The first
// user to sit chooses the base ("first" 1 in "ka"); simulated opponents take the free seats a few
// seconds after a user sits and are ready at once. When all three are ready it deals 17 cards each
// and 3 to the bottom (codes rank × 10 + suit: ranks 3..14 for 3..A, 17 for the 2, 18 and 19 for
// the jokers, so no 2 or joker closes a straight), runs the bidding ("ke" → "kf", "kx", "ki" kind 2)
// and the play ("kh" → "ki" kind 1) by the client's own hand rules, scores base × multiple (the
// landlord's share twice, a bomb or rocket doubles the multiple), sends "kj", relays quick chat
// ("km"), treats a user who leaves during a game as fled (kind 2) and tells the room the table's
// state ("kt") on every change. Simulated players bid at random and play the smallest hand of the
// standing kind that beats it, or pass; leading, they play their lowest card. The users' records
// are kept as many as the users are: past the bound the one who played longest ago starts afresh.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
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

class SandboxDdz {
 public:
  // Waits of the simulated players (tests shorten them).
  static inline std::chrono::milliseconds joinDelay{3000}, actDelay{1500}, readyDelay{1500};
  // A user who lets a turn run this long has it taken for him (the client acts at 20 s).
  static inline std::chrono::milliseconds userTurnLimit{30000};
  static constexpr int32_t kFirstBotId = 1900001;

  explicit SandboxDdz(uint32_t seed = std::random_device{}(), size_t maxRecords = 2000)
      : records_(UserMemory{maxRecords}), random_(seed) {}
  // Each player's score change at the end of a game (simulated players too).
  std::function<void(int32_t userId, const std::string& nickname, int32_t score, bool won)> onResult;
  // Run it on the world's thread; the tables' states go to the room through `tables`.
  void attach(GameWorld& world, SandboxTables& tables);

  // The hand rules' deck: 54 codes.
  static std::vector<int32_t> deck();
  // The smallest play of `hand` (codes) that beats `standing` (codes, of a hand kind), or nothing.
  static std::optional<std::vector<int32_t>> smallestBeating(const std::vector<int32_t>& hand,
                                                             const std::vector<int32_t>& standing);

 private:
  enum class Phase { Waiting, Bidding, Playing };
  struct Seat {
    int32_t userId = 0;  // 0: free
    bool bot = false;
    std::string nickname;
    bool ready = false;
    std::vector<int32_t> hand;
    bool bid = false;  // has bid in this round
  };
  struct Table {
    int32_t scene = 0;
    std::string desk;
    std::array<Seat, 3> seats;
    int32_t firstUser = 0;  // who chooses the base
    int32_t base = 0;
    Phase phase = Phase::Waiting;
    int32_t turn = 0;  // seat index acting now
    int32_t bestBid = 0, bestSeat = -1;
    int32_t landlord = -1;
    int32_t multiple = 1;
    std::vector<int32_t> bottom;
    std::vector<int32_t> standing;  // the play standing
    int32_t standingSeat = -1;
    Clock::time_point due{};       // a simulated player's next move, or a user's turn limit
    Clock::time_point botsJoin{};  // when free seats get simulated players
    bool botsPending = false;
  };
  struct Record {
    int32_t score = 0, money = 1000, total = 0, wins = 0, escapes = 0;
  };
  using Key = std::pair<int32_t, std::string>;

  Table* tableOf(int32_t userId, int32_t* seat = nullptr);
  void join(GameWorld& world, Player& p, const std::string& desk);
  void leave(GameWorld& world, Table& t, int32_t seat);
  void ready(GameWorld& world, Table& t, int32_t seat);
  void startIfReady(GameWorld& world, Table& t);
  void deal(GameWorld& world, Table& t);
  void bid(GameWorld& world, Table& t, int32_t seat, int32_t point);
  void play(GameWorld& world, Table& t, int32_t seat, const std::vector<int32_t>& cards);
  void over(GameWorld& world, Table& t, int32_t winner, int32_t fled);
  void step(GameWorld& world, Table& t, Clock::time_point now);
  void toTable(GameWorld& world, const Table& t, std::string_view cmd, const Json& body);
  void status(GameWorld& world, const Table& t, int32_t action);
  Json userInfo(const Table& t, int32_t seat) const;
  int32_t next(int32_t seat) const { return (seat + 1) % 3; }
  Clock::duration botWait(Clock::duration base);

  std::map<Key, Table> tables_;
  // Only the bound forgets one.
  UserTable<Record> records_;
  int32_t nextBot_ = kFirstBotId;
  std::mt19937 random_;
  SandboxTables* roomTables_ = nullptr;
};

}  // namespace lumivale::sandbox
