#pragma once
// The sandbox's fishing: each user's baits, auto-reel props, wallet and catches; the bait shop and
// the fish handbook of the web interface; and a fishing turn over the game socket. A cast ("fu")
// spends a bait and the scene hears it; 3 to 10 s later a fish bites ("fv", the scene hears it);
// a pull ("fw") starts the reel, whose scores ("fs") are summed until the fish is landed ("fx" with
// a fish kind) or 15 s pass (lost); "fr" is an escape (another bite follows), "fy" a quit. Every
// fourth cast the server asks the captcha first ("fz"); the bite waits until "fi" passes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "game_world.h"
#include "user_table.h"

namespace lumivale::sandbox {

class SandboxCaptcha;

class SandboxFishing {
 public:
  using Field = std::function<std::string(const std::string&)>;
  static constexpr int32_t kLanded = 40;  // reel points that land the fish
  static constexpr auto kReelTime = std::chrono::seconds(15);
  static constexpr int kCheckEvery = 4;   // casts between two captcha checks
  static constexpr int kAwardKinds = 5;   // kinds caught that earn the handbook's reward
  // The wait for a bite, drawn between these (tests shorten it).
  static inline std::chrono::milliseconds biteMin{3000}, biteMax{10000};

  struct Good {
    const char* id;
    const char* name;
    int32_t gold, money;
  };
  static constexpr Good kGoods[] = {{"ey1", "蚯蚓", 2, 50}, {"ey2", "面饵", 3, 0}, {"ey3", "虾饵", 5, 20}, {"zdsg", "自动收杆器", 10, 0}};
  struct Kind {
    const char* sp_id;
    const char* name;
  };
  static constexpr Kind kKinds[] = {{"fish01", "鲤鱼"}, {"fish02", "鲫鱼"}, {"fish03", "草鱼"}, {"fish04", "鲢鱼"},
                                    {"fish05", "鳊鱼"}, {"fish06", "黑鱼"}, {"fish07", "鲶鱼"}, {"fish08", "鳜鱼"},
                                    {"fish09", "黄鳝"}, {"fish10", "泥鳅"}, {"fish11", "金鱼"}, {"fish12", "锦鲤"}};

  explicit SandboxFishing(UserMemory users = {}) : users_(users) {}

  // The web requests of the fishing; nothing for other paths (and for a purchase of another good).
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  // The world's side; run it on the world's thread. A passed captcha lets the bite come.
  void attach(GameWorld& world, SandboxCaptcha& captcha);

 private:
  enum class Phase { Waiting, Check, Bite, Reel };
  struct Turn {
    std::string seat;
    Phase phase = Phase::Waiting;
    Clock::time_point due;  // the bite (waiting), the reel's end (reel)
    int32_t points = 0;
    bool autoReel = false;
  };
  struct Store {
    std::map<std::string, int32_t> held{{"ey1", 3}, {"ey2", 0}, {"ey3", 0}, {"zdsg", 0}};
    std::map<std::string, int32_t> caught;
    int32_t gold = 120, money = 5000;
    int casts = 0;
    bool awarded = false;
    std::optional<Turn> turn;
  };
  Store& store(int32_t userId);
  Clock::duration biteDelay();
  void end(GameWorld& world, Player& p, Store& s, bool landed);
  void toScene(GameWorld& world, Player& p, const char* cmd, Json body);

  std::mutex mutex_;
  UserTable<Store> users_;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace lumivale::sandbox
