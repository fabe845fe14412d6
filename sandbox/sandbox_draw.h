#pragma once
// The sandbox's draw-and-guess tables, addressed by desk id per scene. A user sits down ("Oa"),
// two simulated players take free seats a few seconds later and are ready at once; when every
// seated player is ready the game starts and the seats draw in turn: the drawer gets "Oz" with a
// word of the list, everybody "Od" with its hint. The drawer's "Of" and "Oh" reach the others and
// not the drawer; "Og" is judged against the word (2 points to a right guesser, 1 to the drawer);
// a turn ends ("Os") after 90 s or when everybody guessed it; after each player drew once "Oj"
// gives the scores. A player who leaves a running game ends it (kind 2, the fled player named).
// Simulated drawers draw a few strokes of the word's shape; simulated guessers guess now and then,
// sometimes right. The room hears "Ot" on every change of a table (through the tables' states).

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game_world.h"
#include "sandbox_tables.h"

namespace lumivale::sandbox {

class SandboxDraw {
 public:
  // Waits of the simulated players and the game (tests shorten them).
  static inline std::chrono::milliseconds joinDelay{2500}, guessDelay{9000}, strokeStep{100}, nextTurnDelay{4000};
  static inline std::chrono::milliseconds turnLength{90000};
  static constexpr int32_t kFirstBotId = 1900101;
  static constexpr int kSeats = 6;
  // How many seats the simulated players fill up to.
  static constexpr int kPlayers = 3;

  struct Word {
    const char* word;
    const char* tip;
  };
  static const std::vector<Word>& words();

  explicit SandboxDraw(uint32_t seed = std::random_device{}()) : random_(seed) {}
  // Run it on the world's thread; the tables' states go through `tables`.
  void attach(GameWorld& world, SandboxTables& tables);

 private:
  enum class Phase { Waiting, Drawing, Between };
  struct Seat {
    int32_t userId = 0;  // 0: free
    bool bot = false;
    std::string nickname;
    int32_t sex = 0;
    bool ready = false;
    int32_t score = 0;
    bool drew = false;
    bool guessed = false;
    Clock::time_point nextGuess{};
  };
  struct Table {
    int32_t scene = 0;
    std::string desk;
    std::vector<Seat> seats = std::vector<Seat>(kSeats);
    Phase phase = Phase::Waiting;
    int drawer = -1;
    size_t word = 0;
    bool firstTurn = true;
    Clock::time_point turnEnds{}, nextTurn{}, botsJoin{};
    bool botsPending = false;
    // The simulated drawer's stroke points still to send, with the "Of" begins among them.
    std::vector<Json> strokes;
    size_t strokeAt = 0;
    Clock::time_point nextStroke{};
  };
  using Key = std::pair<int32_t, std::string>;

  Table* tableOf(int32_t userId, int* seat = nullptr);
  void join(GameWorld& world, Player& p, const std::string& desk);
  void leave(GameWorld& world, Table& t, int seat);
  void ready(GameWorld& world, Table& t, int seat);
  void startTurn(GameWorld& world, Table& t, Clock::time_point now);
  void endTurn(GameWorld& world, Table& t, Clock::time_point now);
  void endGame(GameWorld& world, Table& t, int fled);
  void guess(GameWorld& world, Table& t, int seat, const std::string& answer);
  void step(GameWorld& world, Table& t, Clock::time_point now);
  void toTable(GameWorld& world, const Table& t, std::string_view cmd, const Json& body, int32_t exceptUser = 0);
  void status(GameWorld& world, const Table& t, int32_t action);
  std::vector<Json> botStrokes(size_t word);
  static Json seatRecord(const Table& t, int seat);

  std::map<Key, Table> tables_;
  SandboxTables* states_ = nullptr;
  std::mt19937 random_;
  int32_t nextBot_ = kFirstBotId;
};

}  // namespace lumivale::sandbox
