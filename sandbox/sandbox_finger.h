#pragma once
// The sandbox's finger guessing: a user's hand against another player ("tc" with the opponent's
// id) is forwarded to the opponent as a challenge ("tc" with the challenger's id); the opponent's
// hand against the challenger settles it and the scene hears both hands ("td"). A simulated player
// challenged answers with a hand of its own after 1-2 s; now and then a simulated player
// challenges a user of its scene. A challenge nobody answers is forgotten after a minute.

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <utility>

#include "game_world.h"

namespace lumivale::sandbox {

class SandboxFinger {
 public:
  // Waits of the simulated players (tests shorten them).
  static inline std::chrono::milliseconds answerMin{1000}, answerMax{2000};
  static inline std::chrono::seconds firstChallenge{30}, challengeMin{90}, challengeMax{150};
  static constexpr std::chrono::seconds kForgetAfter{60};

  explicit SandboxFinger(uint32_t seed = std::random_device{}()) : random_(seed) {}
  // Run it on the world's thread.
  void attach(GameWorld& world);

 private:
  struct Challenge {
    int32_t hand = 0;
    Clock::time_point made{};
    Clock::time_point answerAt{};  // a simulated opponent's answer, or never
  };
  using Key = std::pair<int32_t, int32_t>;  // challenger, opponent

  void hand(GameWorld& world, Player& from, const Json& body);
  void settle(GameWorld& world, int32_t challenger, int32_t challengerHand, int32_t opponent, int32_t opponentHand);
  void step(GameWorld& world, Clock::time_point now);
  void challengeUsers(GameWorld& world, Clock::time_point now);
  Clock::duration between(Clock::duration low, Clock::duration high);
  int32_t randomHand();

  std::map<Key, Challenge> challenges_;
  std::map<int32_t, Clock::time_point> nextChallenge_;  // user -> when a simulated player challenges him
  std::mt19937 random_;
};

}  // namespace lumivale::sandbox
