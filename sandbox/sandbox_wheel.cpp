/*
 * Lists the prizes over the web and runs the spins over the game world's commands. Both commands
 * read one record per user through day() and minutesLeft() under mutex_, so "br" goes by what "bq"
 * tells.
 */
#include "sandbox_wheel.h"

namespace lumivale::sandbox {

std::optional<Json> SandboxWheel::invoke(int32_t, const std::string& path, const Field&) {
  if (path != "/invoke/activity/huanLeSong") return std::nullopt;
  Json list = Json::array();
  for (const Prize& p : kPrizes) list.push_back(Json{{"sp_id", p.sp_id}, {"name", p.name}, {"amount", p.amount}});
  return Json{{"list", list}};
}

int32_t SandboxWheel::minutesLeft(const Day& d, Clock::time_point now) const {
  if (d.spins >= kSpinsADay) return -1;
  if (!d.next || now >= *d.next) return 0;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*d.next - now).count();
  // Rounded up to whole minutes: 61 seconds give (61 + 59) / 60 = 2.
  return static_cast<int32_t>((seconds + 59) / 60);
}

SandboxWheel::Day& SandboxWheel::day(int32_t userId) {
  // Idle entries go first, so a user away past the memory comes back with all spins. Callers hold
  // mutex_.
  days_.forgetIdle();
  return days_.at(userId);
}

void SandboxWheel::attach(GameWorld& world) {
  world.on("br", [this, &world](Player& p, const Json&) {
    std::lock_guard lock(mutex_);
    Day& d = day(p.userId);
    const int32_t left = minutesLeft(d, world.now());
    if (left == -1) return world.sendTo(p, "br", Json{{"error", "今天的抽奖次数已用完"}});
    if (left > 0) return world.sendTo(p, "br", Json{{"error", "请稍后再来抽奖"}});
    ++d.spins;
    d.next = world.now() + coolDown;
    // Each slot is equally likely; "hua" fills 4 of the 16, so it comes up one time in four.
    const Prize& prize = kPrizes[std::uniform_int_distribution<size_t>(0, std::size(kPrizes) - 1)(random_)];
    world.sendTo(p, "br", Json{{"sp_id", prize.sp_id}, {"amount", prize.amount}, {"name", prize.name}});
  });
  world.on("bq", [this, &world](Player& p, const Json&) {
    std::lock_guard lock(mutex_);
    world.sendTo(p, "bq", Json{{"minutes", minutesLeft(day(p.userId), world.now())}});
  });
}

}  // namespace lumivale::sandbox
