#pragma once
// The sandbox's gift codes and money tree. A few codes ("/invoke/card/getAward") each give an item
// into the bag, once per user; any other code is refused. The money tree counts each user's time
// since the user's first web request, a minute counting as an hour so that a trial can collect:
// "/invoke/user/get_online_money" tells the whole hours not yet collected (and pays them with
// "get" 1), "/invoke/user/get_interval_money" pays once a day. What it keeps of a user is bounded
// as the bags are, kept a day at least so that the interval money stays once a day.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "game_world.h"
#include "sandbox_bag.h"
#include "sandbox_shops.h"
#include "user_table.h"

namespace lumivale::sandbox {

class SandboxRewards {
 public:
  using Field = std::function<std::string(const std::string&)>;
  static constexpr int32_t kHourMoney = 150;
  static constexpr int32_t kIntervalMoney = 200;
  struct Code {
    const char* code;
    const char* sp_id;
    const char* name;
    int32_t category;
  };
  static constexpr Code kCodes[] = {{"LUMIVALE", "yh1", "烟花", 40106}, {"XINSHOU2016", "ey1", "蚯蚓", 40106}, {"A1", "hua", "花", 40106}};

  SandboxRewards(SandboxBag& bag, SandboxShops& shops, UserMemory users = {},
                 std::function<Clock::time_point()> clock = Clock::now);
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);

 private:
  struct Tree {
    Clock::time_point since;
    int32_t collected = 0;  // hours
    std::optional<Clock::time_point> lastInterval;
    std::set<std::string> redeemed;
  };
  Tree& tree(int32_t userId);

  SandboxBag& bag_;
  SandboxShops& shops_;
  std::function<Clock::time_point()> clock_;
  std::mutex mutex_;
  UserTable<Tree> trees_;
};

}  // namespace lumivale::sandbox
