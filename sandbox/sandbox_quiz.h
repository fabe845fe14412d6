#pragma once
// The sandbox's quiz tables: up to six players. A user sits ("xa"); two simulated players sit a few
// seconds later and get ready; when everybody seated is ready (two at least) a game of ten questions
// from the bank starts ("xd"), 15 s each. Every player answers a question once ("xf"); each answer is
// judged for the whole table ("xi", 10 points for a right one); when everybody has answered or the
// time is up the correct option is told ("xw") and the next question follows ("xn"). After the last
// one "xj" gives the scores and the winner; a user who leaves during a game has fled ("xj" kind 2).
// Simulated players answer after a few seconds, mostly right. The room hears "xt" on every change.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game_world.h"
#include "sandbox_tables.h"
#include "user_table.h"

namespace lumivale::sandbox {

class SandboxQuiz {
 public:
  static inline std::chrono::milliseconds joinDelay{3000}, readyDelay{1500}, questionTime{15000}, botAnswerDelay{3000},
      pauseAfterQuestion{2000};
  static constexpr int32_t kFirstBotId = 1920001;
  static constexpr int kSeats = 6, kQuestions = 10, kPoints = 10;

  struct Question {
    std::string text;
    std::array<std::string, 4> options;
    int right = 0;  // the index of the correct option
  };
  static const std::vector<Question>& bank();

  // Totals are kept for the `maxPlayers` who played last (simulated players take a new id each).
  explicit SandboxQuiz(uint32_t seed = std::random_device{}(), size_t maxPlayers = 2000)
      : totals_(UserMemory{maxPlayers}), random_(seed) {}
  void attach(GameWorld& world, SandboxTables& tables);

 private:
  enum class Phase { Waiting, Asking, Between };
  struct Seat {
    int32_t userId = 0;
    bool bot = false;
    std::string nickname;
    int32_t sex = 1;
    bool ready = false;
    int32_t score = 0;  // in this game
    bool answered = false;
    Clock::time_point answerAt{};  // a simulated player's answer
  };
  struct Table {
    int32_t scene = 0;
    std::string desk;
    std::array<Seat, kSeats> seats;
    Phase phase = Phase::Waiting;
    std::vector<size_t> questions;  // indices into the bank
    size_t asked = 0;               // questions asked so far
    Clock::time_point due{}, botsJoin{};
    bool botsPending = false;
  };
  using Key = std::pair<int32_t, std::string>;

  Table* tableOf(int32_t userId, int32_t* seat = nullptr);
  void join(GameWorld& world, Player& p, const std::string& seatText);
  void leave(GameWorld& world, Table& t, int32_t seat);
  void ready(GameWorld& world, Table& t, int32_t seat);
  void start(GameWorld& world, Table& t);
  void ask(GameWorld& world, Table& t, Clock::time_point now);
  void answer(GameWorld& world, Table& t, int32_t seat, const std::string& text);
  void closeQuestion(GameWorld& world, Table& t, Clock::time_point now);
  void finish(GameWorld& world, Table& t, int32_t fled);
  void step(GameWorld& world, Table& t, Clock::time_point now);
  void toTable(GameWorld& world, const Table& t, std::string_view cmd, const Json& body, int32_t exceptUser = 0);
  void status(GameWorld& world, const Table& t, int32_t action);
  Json seatInfo(const Table& t, int32_t seat) const;
  static Json questionBody(const Question& q);
  const Question& current(const Table& t) const { return bank()[t.questions[t.asked - 1]]; }

  std::map<Key, Table> tables_;
  UserTable<int32_t> totals_;
  int32_t nextBot_ = kFirstBotId;
  std::mt19937 random_;
  SandboxTables* roomTables_ = nullptr;
};

}  // namespace lumivale::sandbox
