#pragma once
// The counters of the rooms: each holds up to 30 goods of its owner at the owner's prices. The
// first room's counter 45 is a shopkeeper's, stocked from the start (a good sold out is stocked
// again); a house's counter is its owner's, who puts unbound items of the bag on it and takes
// them off. Anybody else buys: the goods go into the buyer's bag and the price from the buyer's
// wallet to the owner's, and both hear their new money.
//
// Counters are kept as many as the users are (a house's is made when first asked): past the bound
// the one asked for longest ago goes, its goods with it.
//
// The web server's threads share it: every operation takes its lock.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "game_world.h"
#include "sandbox_bag.h"
#include "sandbox_shops.h"
#include "user_table.h"

namespace lumivale::sandbox {

class SandboxCounters {
 public:
  using Field = std::function<std::string(const std::string&)>;
  // The owner of a counter placed in a house, or nothing when no house has that counter.
  using OwnerOf = std::function<std::optional<int32_t>(int32_t counterId)>;
  static constexpr int32_t kShopCounter = 45;
  static constexpr int32_t kShopkeeper = 1999001;
  static constexpr size_t kCapacity = 30;
  static constexpr int32_t kLeastPrice = 20;

  SandboxCounters(SandboxBag& bag, SandboxShops& shops, OwnerOf ownerOf, size_t maxCounters = 2000)
      : bag_(bag), shops_(shops), ownerOf_(std::move(ownerOf)), counters_(UserMemory{maxCounters}) {}

  // The counter requests ("/invoke/item/counter_list", "counter_commission", "counter_remove" and
  // "/invoke/shop/buy" with a "counter_id"); nothing for other paths.
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);

 private:
  struct Counter {
    int32_t owner = 0;
    std::string name;
    Json goods = Json::array();
  };
  Counter* counter(int32_t counterId);
  std::optional<Json> buy(int32_t userId, const Field& field);

  SandboxBag& bag_;
  SandboxShops& shops_;
  OwnerOf ownerOf_;
  std::mutex mutex_;
  // By counter id; only the bound forgets one.
  UserTable<Counter> counters_;
};

}  // namespace lumivale::sandbox
