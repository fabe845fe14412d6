#pragma once
// The sandbox's daily prize wheel: sixteen prizes ("/invoke/activity/huanLeSong"); "br" draws one
// of them for the user, at most one spin a minute and five a day; "bq" tells the minutes until the
// next spin (0: now, -1: no spins left today).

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

class SandboxWheel {
 public:
  using Field = std::function<std::string(const std::string&)>;
  static constexpr int kSpinsADay = 5;
  static inline std::chrono::seconds coolDown{60};
  struct Prize {
    const char* sp_id;
    const char* name;
    int32_t amount;
  };
  static constexpr Prize kPrizes[16] = {
      {"ey1", "蚯蚓", 5},      {"hua", "花", 3},        {"ey2", "面饵", 5},   {"yh1", "烟花", 2},
      {"ey3", "虾饵", 3},      {"hua", "花", 9},        {"zdsg", "自动收杆器", 1}, {"dd1", "街舞", 1},
      {"ey1", "蚯蚓", 10},     {"ql1", "负分清零卡", 1}, {"hua", "花", 1},     {"yh1", "烟花", 5},
      {"ey2", "面饵", 10},     {"wc03", "寻宝券", 1},    {"ey3", "虾饵", 8},   {"hua", "花", 20}};

  explicit SandboxWheel(UserMemory users = {}) : days_(users) {}

  std::optional<Json> invoke(int32_t userId, const std::string& path, const Field& field);
  void attach(GameWorld& world);

 private:
  struct Day {
    int spins = 0;
    std::optional<Clock::time_point> next;
  };
  int32_t minutesLeft(const Day& d, Clock::time_point now) const;
  Day& day(int32_t userId);
  std::mutex mutex_;
  UserTable<Day> days_;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace lumivale::sandbox
