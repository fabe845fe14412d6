/*
 * Runs a fishing game in which web requests handle bait, purchases and the collection award, while
 * world messages and ticks drive each cast. A cast is the user's single turn: it waits, bites, is
 * reeled in for points and ends landed or lost, with a check before the wait on some casts. The
 * turn's due time means the next bite, the end of a bite or the end of reeling, depending on its
 * phase. Both sides work on the same per-user store, so each entry point takes mutex_ first and
 * the helpers rely on it being held.
 */
#include "sandbox_fishing.h"

#include "sandbox_captcha.h"

namespace lumivale::sandbox {

namespace {
Json refused(const std::string& text) { return Json{{"error", text}}; }

// The whole text must be a number: "12" gives 12, while "12x", an empty text or one too large for
// long gives nothing. A long outside the int32_t range is clamped to its nearest end.
std::optional<int32_t> number(const std::string& text) {
  try {
    size_t used = 0;
    const long v = std::stol(text, &used);
    if (used != text.size()) return std::nullopt;
    return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A missing key and a value that is no string both give an empty text, which the cast handler
// refuses as a seat.
std::string text(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

SandboxFishing::Store& SandboxFishing::store(int32_t userId) {
  // Each request reaches the store of its own user alone.
  users_.forgetIdle();
  return users_.at(userId);
}

Clock::duration SandboxFishing::biteDelay() {
  std::uniform_int_distribution<long long> ms(biteMin.count(), std::max(biteMin, biteMax).count());
  return std::chrono::milliseconds(ms(random_));
}

// An empty result means the request is not handled here, as for another item category or an
// unknown product; a refusal is a real answer carrying an error.
std::optional<Json> SandboxFishing::invoke(int32_t userId, const std::string& path, const Field& field) {
  std::lock_guard lock(mutex_);
  if (path == "/invoke/item/find_fish_items") {
    if (field("category_id") != "40505") return std::nullopt;
    Store& s = store(userId);
    Json list = Json::array();
    // The baits the user knows, those used up too; the auto-reel prop is no bait.
    for (const Good& g : kGoods)
      if (std::string(g.id) != "zdsg" && (s.held[g.id] > 0 || std::string(g.id) == "ey2"))
        list.push_back(Json{{"sp_id", g.id}, {"name", g.name}, {"amount", s.held[g.id]}});
    return Json{{"item_list", list}};
  }
  if (path == "/invoke/item/get_fish_goods") {
    Json list = Json::array();
    for (const Good& g : kGoods) list.push_back(Json{{"id", g.id}, {"name", g.name}, {"gold", g.gold}, {"money", g.money}});
    return Json{{"list", list}};
  }
  if (path == "/invoke/shop/buy") {
    const Good* good = nullptr;
    for (const Good& g : kGoods)
      if (field("product_id") == g.id) good = &g;
    if (!good) return std::nullopt;
    const auto amount = number(field("amount"));
    // The lower bound matters for the purse as well: a negative amount would make the subtractions
    // below add coins.
    if (!amount || *amount < 1 || *amount > 99) return refused("购买数量有误");
    Store& s = store(userId);
    // Both currencies are checked before either is charged, so a refused purchase leaves the store
    // as it was.
    if (s.gold < good->gold * *amount) return refused("金币不足");
    if (s.money < good->money * *amount) return refused("铜币不足");
    s.gold -= good->gold * *amount;
    s.money -= good->money * *amount;
    s.held[good->id] += *amount;
    return Json{{"gold", s.gold}, {"money", s.money}};
  }
  if (path == "/invoke/user/get_fish_info") {
    Store& s = store(userId);
    Json list = Json::array();
    int kinds = 0;
    for (const Kind& k : kKinds) {
      const int32_t n = s.caught[k.sp_id];
      // Counts species, not fish: three of one kind and one of another make 2.
      kinds += n > 0;
      list.push_back(Json{{"sp_id", k.sp_id}, {"name", k.name}, {"amount", n}});
    }
    const std::string tip = s.awarded ? "奖励已领取" : "集齐" + std::to_string(kAwardKinds) + "种鱼可领取：自动收杆器×2";
    return Json{{"award_tip", tip}, {"fish_award", !s.awarded && kinds >= kAwardKinds ? 1 : 0}, {"list", list}};
  }
  if (path == "/invoke/user/get_fish_award") {
    Store& s = store(userId);
    int kinds = 0;
    // The count is made afresh, so the award does not depend on the client having asked for the
    // fish info first.
    for (const Kind& k : kKinds) kinds += s.caught[k.sp_id] > 0;
    if (s.awarded) return refused("奖励已领取过了");
    if (kinds < kAwardKinds) return refused("集齐" + std::to_string(kAwardKinds) + "种鱼才能领取");
    // Marked in the same locked step that adds the props, so a repeated request is refused instead
    // of paid twice.
    s.awarded = true;
    s.held["zdsg"] += 2;
    return Json::object();
  }
  return std::nullopt;
}

void SandboxFishing::toScene(GameWorld& world, Player& p, const char* cmd, Json body) {
  if (p.inScene) world.toScene(p.scene, cmd, body, nullptr);
  else world.sendTo(p, cmd, body);
}

// Needs an open turn. The seat is copied first because the reset destroys it, and the kind of fish
// is drawn only on landing, each with the same chance.
void SandboxFishing::end(GameWorld& world, Player& p, Store& s, bool landed) {
  const std::string seat = s.turn->seat;
  s.turn.reset();
  if (!landed) return toScene(world, p, "fx", Json{{"user_id", p.userId}, {"result", 2}, {"seat_id", seat}});
  std::uniform_int_distribution<size_t> pick(0, std::size(kKinds) - 1);
  const Kind& k = kKinds[pick(random_)];
  ++s.caught[k.sp_id];
  toScene(world, p, "fx", Json{{"user_id", p.userId}, {"result", 1}, {"sp_id", k.sp_id}, {"fish_name", k.name}, {"seat_id", seat}});
}

void SandboxFishing::attach(GameWorld& world, SandboxCaptcha& captcha) {
  world.on("fu", [this, &world](Player& p, const Json& body) {
    const std::string bait = text(body, "sp_id"), seat = text(body, "seat_id");
    std::lock_guard lock(mutex_);
    Store& s = store(p.userId);
    if (seat.empty() || s.turn) return world.sendTo(p, "fu", refused(s.turn ? "您正在钓鱼" : "请选择钓点"));
    auto held = s.held.find(bait);
    // The auto-reel prop lies in the same map as the baits, so it has to be refused by name.
    if (held == s.held.end() || bait == "zdsg") return world.sendTo(p, "fu", refused("请选择饵料"));
    if (held->second <= 0) return world.sendTo(p, "fy", Json{{"user_id", p.userId}, {"type", 1}, {"seat_id", seat}});
    --held->second;
    ++s.casts;
    // The count is raised before the test, so with a kCheckEvery of 5 the casts 5, 10 and 15 would
    // be checked. The tick has no step for Check: such a turn stays put until the check is passed,
    // the user quits or he is found offline.
    s.turn = Turn{seat, s.casts % kCheckEvery == 0 ? Phase::Check : Phase::Waiting, world.now() + biteDelay()};
    toScene(world, p, "fu", Json{{"user_id", p.userId}, {"list", Json::array({Json{{"seat_id", seat}}})}});
    if (s.turn->phase == Phase::Check) world.sendTo(p, "fz", Json{{"user_id", p.userId}});
  });
  captcha.onFishingCheckPassed = [this, &world](Player& p) {
    std::lock_guard lock(mutex_);
    Store& s = store(p.userId);
    if (s.turn && s.turn->phase == Phase::Check) {
      s.turn->phase = Phase::Waiting;
      // A new delay is drawn because the one from the cast may have run out during the check,
      // which would bring the bite at once.
      s.turn->due = world.now() + biteDelay();
    }
  };
  world.on("fr", [this, &world](Player& p, const Json&) {
    std::lock_guard lock(mutex_);
    Store& s = store(p.userId);
    if (!s.turn || s.turn->phase != Phase::Bite) return;
    // A missed bite goes back to waiting on the same turn, so no further bait is spent.
    s.turn->phase = Phase::Waiting;
    s.turn->due = world.now() + biteDelay();
    toScene(world, p, "fr", Json{{"user_id", p.userId}, {"seat_id", s.turn->seat}});
  });
  world.on("fw", [this, &world](Player& p, const Json&) {
    std::lock_guard lock(mutex_);
    Store& s = store(p.userId);
    if (!s.turn || s.turn->phase != Phase::Bite) return;
    s.turn->phase = Phase::Reel;
    s.turn->points = 0;
    // From here due is the deadline for reaching kLanded; the tick ends the turn as lost once it
    // passes.
    s.turn->due = world.now() + kReelTime;
    world.sendTo(p, "fw", Json{{"amount", s.held["zdsg"]}});
  });
  world.on("fs", [this, &world](Player& p, const Json& body) {
    const auto it = body.find("score");
    if (it == body.end() || !it->is_number_integer()) return;
    const int32_t score = it->get<int32_t>();
    // Only these three steps count; other values are dropped without an answer.
    if (score != 8 && score != 5 && score != -3) return;
    std::lock_guard lock(mutex_);
    Store& s = store(p.userId);
    if (!s.turn || s.turn->phase != Phase::Reel) return;
    // The sum never drops below zero: 5, -3, -3, 8 gives 5, 2, 0, 8. Reaching kLanded calls end(),
    // which clears the turn, so it must not be read afterwards.
    s.turn->points = std::max(0, s.turn->points + score);
    if (s.turn->points >= kLanded) end(world, p, s, true);
  });
  world.on("ff", [this, &world](Player& p, const Json&) {
    std::lock_guard lock(mutex_);
    Store& s = store(p.userId);
    if (!s.turn || s.turn->phase != Phase::Reel) return;
    if (s.held["zdsg"] <= 0) return world.sendTo(p, "ff", Json{{"type", 2}, {"message", "您没有自动收杆器"}});
    --s.held["zdsg"];
    s.turn->autoReel = true;
    world.sendTo(p, "ff", Json{{"type", 1}, {"message", "自动收杆已开启"}});
  });
  world.on("fy", [this, &world](Player& p, const Json&) {
    std::lock_guard lock(mutex_);
    Store& s = store(p.userId);
    if (!s.turn) return;
    // Quitting works in any phase and does not give the bait back; the seat is copied before the
    // reset for the message.
    const std::string seat = s.turn->seat;
    s.turn.reset();
    toScene(world, p, "fy", Json{{"user_id", p.userId}, {"type", 0}, {"seat_id", seat}});
  });
  world.onTick([this, &world](Clock::time_point now) {
    std::lock_guard lock(mutex_);
    users_.forEach([&](int32_t userId, Store& s) {
      if (!s.turn || now < s.turn->due) return;
      Player* p = world.onlinePlayer(userId);
      // An offline user is noticed only once his turn falls due; it is then dropped without a
      // message.
      if (!p) {
        s.turn.reset();
        return;
      }
      // The branches exclude each other, so a turn moves one phase at most per tick, and each new
      // due is counted from this tick.
      if (s.turn->phase == Phase::Waiting) {
        s.turn->phase = Phase::Bite;
        // The client gives up after 10 s with "fr"; a client that says nothing loses the fish later.
        s.turn->due = now + std::chrono::seconds(20);
        toScene(world, *p, "fv", Json{{"user_id", userId}, {"seat_id", s.turn->seat}});
      } else if (s.turn->phase == Phase::Bite) {
        s.turn->phase = Phase::Waiting;
        s.turn->due = now + biteDelay();
        toScene(world, *p, "fr", Json{{"user_id", userId}, {"seat_id", s.turn->seat}});
      } else if (s.turn->phase == Phase::Reel) {
        end(world, *p, s, false);
      }
    });
  });
}

}  // namespace lumivale::sandbox
