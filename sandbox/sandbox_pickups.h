#pragma once
// The pick-ups of each scene: a red envelope, a chest box and two mining spots, each for a while
// (a mining spot for 60 to 120 s); one that runs out or is taken comes back elsewhere a little
// later ("hd" to the scene), a mining spot at once when it was the scene's last. A chest box
// opened through its captcha ("he") and a spot being mined ("hs") go for everyone; the miner's
// "hr" is answered with what the mining gave, which goes into the miner's bag. Every 30 s the
// mannequin of an occupied house changes its outfit ("ho"). Driven by the world's tick, on the
// server's thread.
//
// Any scene id can be entered: a scene nobody was in for a pick-up's life (when all of its items
// would have come back elsewhere anyway) is forgotten, and past `maxScenes` the one empty longest
// goes. A mining not answered within a minute is forgotten.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game_world.h"
#include "user_table.h"

namespace lumivale::sandbox {

class SandboxBag;
class SandboxHouses;

class SandboxPickups {
 public:
  static constexpr std::chrono::seconds kLife{120};
  static constexpr std::chrono::seconds kMiningLifeMin{60}, kMiningLifeMax{120};
  static constexpr std::chrono::seconds kRenewal{10};
  static constexpr int32_t kMiningSeconds = 5;
  // What a mining spot gives when it gives something.
  static constexpr const char* kFindSpId = "ks1";
  static constexpr const char* kFindName = "水晶矿石";
  static constexpr int32_t kFindCategory = 40106;

  static constexpr std::chrono::seconds kMiningAnswer{60};

  SandboxPickups(GameWorld& world, SandboxHouses* houses, SandboxBag* bag, uint32_t seed = 20161108,
                 size_t maxScenes = 2000);
  size_t sceneCount() const { return scenes_.size(); }
  size_t miningCount() const { return mining_.size(); }

  // A mining spot of the scene nobody mines yet, or nothing.
  std::optional<std::string> miningSpot(int32_t scene) const;

  // Whether a chest box's answer is the user's captcha code (the web interface's captcha, set once
  // it runs; without it any answer opens the box). A wrong answer leaves the box where it lies.
  std::function<bool(int32_t userId, const std::string& answer)> checkCaptcha;

 private:
  struct Item {
    int32_t type = 0;
    std::string key;
    double x = 0, z = 0;
    Clock::time_point expires;
  };
  struct Scene {
    std::vector<Item> items;
    // Kinds whose item went, and when each comes back.
    std::vector<std::pair<int32_t, Clock::time_point>> renewals;
  };

  Scene& scene(int32_t id);
  Item place(int32_t type);
  Json itemsBody(int32_t sceneId, const std::vector<Item>& items) const;
  // Takes the item of `key` out of the scene; false when there is none of that kind.
  bool take(int32_t sceneId, const std::string& key, int32_t type1, int32_t type2);
  void tick(Clock::time_point now);

  static bool isMining(int32_t type) { return type == 3 || type == 4; }

  GameWorld& world_;
  SandboxHouses* houses_;
  SandboxBag* bag_;
  std::mt19937 random_;
  int serial_ = 0;
  UserTable<Scene> scenes_;
  struct Mining {
    std::string key;
    Clock::time_point since;
  };
  // Miner -> the spot being mined.
  std::map<int32_t, Mining> mining_;
};

}  // namespace lumivale::sandbox
