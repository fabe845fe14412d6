/*
 * Pays out one-time gift codes and two kinds of timed money, remembering per user what was already
 * given. Each request first makes sure the user has a Tree, which starts the online time, and then
 * goes to the branch for its path. A claim is checked and noted under the mutex in one step, and
 * only then handed to the bag or the shops with the mutex released.
 */
#include "sandbox_rewards.h"

#include <algorithm>

namespace lumivale::sandbox {

// trees_ is given clock_, not the moved-from parameter; this relies on clock_ being declared
// before trees_.
SandboxRewards::SandboxRewards(SandboxBag& bag, SandboxShops& shops, UserMemory users,
                               std::function<Clock::time_point()> clock)
    : bag_(bag),
      shops_(shops),
      clock_(std::move(clock)),
      trees_(UserMemory{users.maxUsers, std::max<std::chrono::seconds>(users.memory, std::chrono::hours(24))}, clock_) {}

SandboxRewards::Tree& SandboxRewards::tree(int32_t userId) {
  bool fresh = false;
  Tree& t = trees_.at(userId, &fresh);
  if (fresh) t.since = clock_();
  return t;
}

std::optional<Json> SandboxRewards::invoke(int32_t userId, const std::string& path, const Field& field) {
  {
    // The time online counts from the user's first request of any kind.
    std::lock_guard lock(mutex_);
    trees_.forgetIdle();
    tree(userId);
  }
  if (path == "/invoke/card/getAward") {
    const std::string code = field("code");
    const Code* found = nullptr;
    for (const Code& c : kCodes)
      if (code == c.code) found = &c;
    if (!found) return Json{{"error", "礼包码无效"}};
    {
      std::lock_guard lock(mutex_);
      // The insert is both test and mark, so of two simultaneous requests with the same code only
      // one gets past it.
      if (!tree(userId).redeemed.insert(code).second) return Json{{"error", "您已经领取过该礼包了"}};
    }
    bag_.receiveProp(userId, found->sp_id, found->name, found->category, 1);
    return Json{{"result", "success"}, {"name", found->name}};
  }
  if (path == "/invoke/user/get_online_money") {
    std::unique_lock lock(mutex_);
    Tree& t = tree(userId);
    // A minute online counts as an hour, a second as a minute.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(clock_() - t.since).count();
    // With 190 s online and 1 hour collected, this gives 190 / 60 - 1 = 2 hours and 10 minutes;
    // collecting then pays 300 and raises collected to 3.
    const int32_t hours = static_cast<int32_t>(seconds / 60) - t.collected;
    const int32_t minutes = static_cast<int32_t>(seconds % 60);
    if (field("get") != "1") return Json{{"hour_time", hours}, {"min_time", minutes}, {"base_money", hours * kHourMoney}};
    if (hours <= 0) return Json{{"error", "在线时间还不到1小时"}};
    t.collected += hours;
    lock.unlock();
    shops_.reward(userId, 0, hours * kHourMoney);
    return Json{{"hour", hours}, {"money", hours * kHourMoney}};
  }
  if (path == "/invoke/user/get_interval_money") {
    {
      std::lock_guard lock(mutex_);
      Tree& t = tree(userId);
      const auto now = clock_();
      if (t.lastInterval && now - *t.lastInterval < std::chrono::hours(24)) return Json{{"error", "今天已经领取过了，明天再来吧"}};
      t.lastInterval = now;
    }
    shops_.reward(userId, 0, kIntervalMoney);
    return Json{{"message", "摇钱树掉下了" + std::to_string(kIntervalMoney) + "铜，请查看资金变化"}};
  }
  return std::nullopt;
}

}  // namespace lumivale::sandbox
