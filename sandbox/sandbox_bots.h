#pragma once
// Simulated players, so that a client sees a lived-in room: the first time a client enters a scene,
// a number of them log in and enter it too, and from then on each one, every few seconds, walks or
// runs to a point, sits or lies down, performs an action of its bag or a composed dance, gets on or
// off its mount, or changes clothes; every 10 s one of them sends another flowers or gems, and 20 s after a client first came one of
// them uses the random pick on everybody in the scene; 15 s after a client first came, and every 5 minutes, one proposes to one of the other sex,
// who agrees. They act through the same commands a real client sends (and the world answers
// them the same way), so every other client sees them in the scene reply, hears them arrive and
// follows their moves. Driven by the world's tick, on the server's thread.
//
// Any scene id can be entered: a scene no client was in for `kEmptyFor` loses its simulated
// players (a client coming later brings new ones), and at most `kMaxScenes` are populated at once,
// the one a client left longest ago giving up its players first.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <memory>
#include <random>
#include <set>
#include <string_view>
#include <vector>

#include "game_world.h"

namespace lumivale::sandbox {

class SandboxBots {
 public:
  SandboxBots(GameWorld& world, int perScene, uint32_t seed = 20161108);
  ~SandboxBots();
  SandboxBots(const SandboxBots&) = delete;
  SandboxBots& operator=(const SandboxBots&) = delete;

  static constexpr std::chrono::minutes kEmptyFor{10};
  static constexpr size_t kMaxScenes = 64;

  size_t count() const { return bots_.size(); }
  size_t populatedScenes() const { return populated_.size(); }
  // Whether a player is one of these (they log in with tokens of their own).
  static bool simulated(const Player& player) { return player.token.starts_with(kTokenPrefix); }
  static constexpr std::string_view kTokenPrefix = "sandbox-bot-";
  // A mining spot of a scene that a bot may go and mine, or nothing.
  std::function<std::optional<std::string>(int32_t scene)> miningSpot;

 private:
  struct Bot;
  void populate(int32_t scene);
  // Its simulated players leave the scene and the game.
  void depopulate(int32_t scene);
  // Scenes a client is in are seen now; those left too long ago lose their players.
  void forgetEmptyScenes(Clock::time_point now);
  void step(Bot& bot);
  void walk(Bot& bot);
  void sit(Bot& bot);
  void act(Bot& bot);
  void dance(Bot& bot);
  void ride(Bot& bot);
  void redress(Bot& bot);
  // Starts mining a spot of its scene ("hs"); false when there is none.
  bool mine(Bot& bot);
  void say(Bot& bot, const std::string& cmd, const Json& body);
  // One of them sends another flowers or gems.
  void gift();
  // One of them uses the random pick on everybody in the scene; 15 s after a client first came, and every 5 minutes, one proposes to one of the other sex,
// who agrees.
  void pick(int32_t scene);
  // One of them proposes to one of the other sex; both are not asked again.
  void wed(int32_t scene);
  double uniform(double low, double high);

  GameWorld& world_;
  int perScene_;
  std::mt19937 random_;
  // Populated scene -> when a client was last seen in it.
  std::map<int32_t, Clock::time_point> populated_;
  std::vector<std::unique_ptr<Bot>> bots_;
  static constexpr std::chrono::seconds kGiftEvery{10};
  std::mt19937 giftRandom_{35};
  Clock::time_point nextGift_{};
  static constexpr std::chrono::seconds kPickAfter{20};
  std::vector<std::pair<int32_t, Clock::time_point>> picks_;
  static constexpr std::chrono::seconds kWeddingAfter{15};
  static constexpr std::chrono::minutes kWeddingEvery{5};
  std::vector<std::pair<int32_t, Clock::time_point>> weddings_;
  std::set<int32_t> married_;
};

}  // namespace lumivale::sandbox
