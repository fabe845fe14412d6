#pragma once
// The sandbox's mahjong tables: every table of a scene, addressed by its desk id. The first user to
// sit chooses the stake ("first" 1 in "ma", "mD"); simulated players take the free seats a few
// seconds after a user sits and are ready at once. When all four are ready it picks the dealer,
// throws the dice ("md"), deals 13 tiles each from 136 (11..19, 21..29, 31..39 and 41..47, four of
// each; "mg"), lets the dealer draw first and turns go round: a draw ("mz" to all, "me" to the one
// who draws with the win and kong it allows), a discard ("mh" → "mi"), the claims it offers users
// ("my": pong, kong, chow from the seat before, win) and takes ("mf"), the melds ("mA") and who
// draws next ("mk"). A hand is won with four sets and a pair; "mj" ends it with the revealed hands
// and the rows, or as a drawn hand when the wall runs out, or with the escape of a user who leaves.
// Simulated players discard after 1 to 2 s, win when they can and pong what they can. The room
// hears "mt" on every change of a table.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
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

class SandboxMahjong {
 public:
  // Waits of the simulated players (tests shorten them).
  static inline std::chrono::milliseconds joinDelay{3000}, actDelay{1000}, readyDelay{1500};
  // How long the dice and the deal take on the clients before the first draw, and how long a user
  // may think over a claim or a turn before it is taken for him.
  static inline std::chrono::milliseconds dealTime{8000}, claimLimit{12000}, userTurnLimit{25000};
  static constexpr int32_t kFirstBotId = 1950001;

  using Tiles = std::vector<int32_t>;

  explicit SandboxMahjong(uint32_t seed = std::random_device{}(), size_t maxRecords = 2000)
      : records_(UserMemory{maxRecords}), random_(seed) {}
  // Each player's score change at the end of a hand (simulated players too).
  std::function<void(int32_t userId, const std::string& nickname, int32_t score, bool won)> onResult;
  // Run it on the world's thread; the room hears of the tables through `tables`.
  void attach(GameWorld& world, SandboxTables& tables);

  // The 136 tiles in order.
  static Tiles wall();
  // Whether the tiles are four sets (runs or triples) and a pair, besides `melds` sets already laid.
  static bool complete(const Tiles& tiles, size_t melds);
  // The runs the tile makes with two tiles of the hand, as (shang, low tile): shang 1 when the tile
  // is the highest, 10 the middle, 100 the lowest.
  static std::vector<std::pair<int32_t, int32_t>> chows(const Tiles& hand, int32_t tile);

 private:
  enum class Phase { Waiting, Dealing, Turn, Claims };
  struct Meld {
    int32_t kind = 0;  // 1 chow, 2 pong, 31 exposed kong, 32 concealed kong
    int32_t tile = 0;  // the pong's or kong's tile, the chow's lowest
  };
  struct Offer {
    bool peng = false, gang = false, hu = false;
    std::vector<std::pair<int32_t, int32_t>> chows;
    std::optional<int32_t> answer;  // the kind answered (6: pass)
    int32_t shang = 0;
  };
  struct Seat {
    int32_t userId = 0;  // 0: free
    bool bot = false;
    std::string nickname;
    int32_t sex = 0;
    bool ready = false;
    Tiles hand;
    std::optional<int32_t> drawn;  // the tile drawn this turn, part of `hand`
    std::vector<Meld> melds;
    Tiles discards;
    int32_t exposedKongs = 0, concealedKongs = 0;
  };
  struct Table {
    int32_t scene = 0;
    std::string desk;
    std::array<Seat, 4> seats;
    int32_t firstUser = 0;
    int32_t fan = 0;
    Phase phase = Phase::Waiting;
    std::deque<int32_t> wall;
    int32_t dealer = 0;
    int32_t turn = 0;  // the seat that draws or discards now
    bool mustDraw = false;
    bool dealerFirstDraw = false;
    int32_t discard = 0, discarder = -1;
    std::array<std::optional<Offer>, 4> offers;
    Clock::time_point due{};
    Clock::time_point botsJoin{};
    bool botsPending = false;
  };
  struct Record {
    int32_t total = 0, money = 5000;
  };
  using Key = std::pair<int32_t, std::string>;

  Table* tableOf(int32_t userId, int32_t* seat = nullptr);
  void join(GameWorld& world, Player& p, const std::string& seatText);
  void leave(GameWorld& world, Table& t, int32_t seat);
  void ready(GameWorld& world, Table& t, int32_t seat);
  void start(GameWorld& world, Table& t);
  void draw(GameWorld& world, Table& t, int32_t seat);
  void discardTile(GameWorld& world, Table& t, int32_t seat, int32_t tile);
  void resolveClaims(GameWorld& world, Table& t);
  void meld(GameWorld& world, Table& t, int32_t seat, int32_t kind, int32_t shang);
  void ownKong(GameWorld& world, Table& t, int32_t seat, int32_t tile);
  void finish(GameWorld& world, Table& t, int32_t kind, std::vector<int32_t> winners, int32_t winType, int32_t loser,
              int32_t fled);
  void step(GameWorld& world, Table& t, Clock::time_point now);
  void botTurn(GameWorld& world, Table& t);
  void toTable(GameWorld& world, const Table& t, std::string_view cmd, const Json& body);
  void toSeat(GameWorld& world, const Table& t, int32_t seat, std::string_view cmd, const Json& body);
  void status(GameWorld& world, const Table& t, int32_t action);
  Json userInfo(const Table& t, int32_t seat);
  // The kong the seat may make on its own turn: a fourth tile for a pong or four in the hand.
  std::optional<int32_t> kongOf(const Seat& s) const;
  Clock::duration botWait();
  static int32_t next(int32_t seat) { return (seat + 1) % 4; }

  std::map<Key, Table> tables_;
  UserTable<Record> records_;
  int32_t nextBot_ = kFirstBotId;
  std::mt19937 random_;
  SandboxTables* registry_ = nullptr;
};

}  // namespace lumivale::sandbox
