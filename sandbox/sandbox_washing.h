#pragma once
// The sandbox's washing jobs: a board of other players' laundry orders, paged; a user accepts one
// and works it through wash, rinse and spin-dry, each step after a wait of a few seconds (the
// server's "lefttimeecond") and within the order's time; a finished order's pay is collected from
// the user's orders into the wallet. An order whose time runs out fails and costs a point of
// reputation; the board gets another order in the place of each one paid or failed. The workers
// are kept as the users are, each with their last dozen orders ended: a worker forgotten leaves no
// order behind and puts the one at hand back on the board.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game_world.h"
#include "user_table.h"

namespace lumivale::sandbox {

class SandboxWashing {
 public:
  using Field = std::function<std::string(const std::string&)>;
  static constexpr int kPageSize = 6;
  static constexpr int32_t kStartReputation = 5;
  // The wait before each step, drawn from this range, and the time an order has.
  static inline std::chrono::seconds minWait{5}, maxWait{10};
  static inline std::chrono::seconds orderTime{30 * 60};

  static constexpr size_t kEndedKept = 12;

  explicit SandboxWashing(UserMemory users = {});
  size_t orderCount();
  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  // Pays a collected order's gold and copper to the worker (set once, before requests come).
  std::function<void(int32_t userId, int32_t gold, int32_t money)> pay;

 private:
  struct Order {
    int32_t task_id = 0;
    int32_t owner = 0;
    std::string nickname;
    int32_t gold = 0, money = 0;
    int32_t status = 0;  // 0 waiting, 4 accepted, 1..3 the step done last, 100 done, 101 failed, 102 paid
    int32_t worker = 0;
    int32_t nextstep = 1;
    Clock::time_point deadline{}, readyAt{};
  };
  Json entry(const Order& o, Clock::time_point now) const;
  Json work(const Order& o, Clock::time_point now) const;
  struct Worker {
    int32_t reputation = kStartReputation;
  };
  static bool atHand(const Order& o) { return o.status >= 1 && o.status <= 4; }
  static bool ended(const Order& o) { return o.status == 101 || o.status == 102; }
  // Fails the orders whose time ran out.
  void expire(Clock::time_point now);
  // Another order on the board in the place of `o`.
  void replace(const Order& o);
  // Forgets the worker's oldest ended orders past the kept ones.
  void trim(int32_t worker);
  Clock::duration wait();
  std::mutex mutex_;
  std::vector<Order> orders_;
  UserTable<Worker> workers_;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace lumivale::sandbox
