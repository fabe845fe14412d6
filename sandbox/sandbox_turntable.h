#pragma once
// The sandbox's turntables: an owner fills the bag's turntable ("cz5") with up to twelve prizes out
// of the bag ("/invoke/item/wheel_commission"), which the server then keeps as items of status 22
// at the turntable ("/invoke/item/find_items" with that status and position). Offered to another
// player ("qx"), both hear the prizes; the target's "qz" draws one into the target's bag, both see
// it; "qy" of either closes both panels. A simulated player offered one starts it after a moment.
// The owners' turntables are kept as many as the users are (past the bound the owner asked for
// longest ago loses theirs); an offer goes when its target is no longer online.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "game_world.h"
#include "sandbox_bag.h"
#include "user_table.h"

namespace lumivale::sandbox {

class SandboxTurntable {
 public:
  using Field = std::function<std::string(const std::string&)>;
  static constexpr size_t kMaxPrizes = 12;
  static inline std::chrono::milliseconds simulatedStart{2000};

  explicit SandboxTurntable(SandboxBag& bag, size_t maxOwners = 2000) : bag_(bag), tables_(UserMemory{maxOwners}) {}
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  void attach(GameWorld& world);

 private:
  struct Table {
    std::string name;
    Json prizes = Json::array();
  };
  struct Offer {
    int32_t sender = 0;
    int32_t itemId = 0;
    std::optional<Clock::time_point> simulatedStart;
  };
  std::optional<Json> commission(int32_t userId, const Field& field);
  // The target's spin: a prize out of the offered turntable into the target's bag.
  void draw(GameWorld& world, int32_t target);

  SandboxBag& bag_;
  std::mutex mutex_;
  // The owner's turntables, by item id.
  using Tables = std::map<int32_t, Table>;
  const Table* table(int32_t owner, int32_t itemId);
  // Owner -> turntables; only the bound forgets one.
  UserTable<Tables> tables_;
  // The offer each target has open.
  std::map<int32_t, Offer> offers_;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace lumivale::sandbox
