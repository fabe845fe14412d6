/*
 * Runs a bluffing dice game at the desks of a scene, between users and bots. A table goes from
 * Waiting through Rolling and Calling to Settled, and from there into the next round. attach
 * registers the message handlers, which find the sender's seat and call join, ready, roll, call,
 * settle or leave; the tick runs step, which plays the bots, the deadlines and absent users
 * through the same methods. Moves that don't fit the phase or the turn are dropped without an
 * answer. Holding dice is what marks a seat as part of the round.
 */
#include "sandbox_dice.h"

#include <algorithm>

namespace lumivale::sandbox {

namespace {

// A missing or non-integer value gives the fallback; the handlers pass 0, which no call, kind or
// action accepts.
int32_t intOf(const Json& body, const char* key, int32_t fallback) {
  auto it = body.find(key);
  return it != body.end() && it->is_number_integer() ? it->get<int32_t>() : fallback;
}

// The order of the points: for and-one calls the one ranks above the six.
int rank(int32_t type, int32_t point) { return type == 2 && point == 1 ? 7 : point; }

// Type 1 is a plain call, where ones stand for any point and so can't be called themselves. Type 2
// is an and-one call, where ones are a point of their own.
bool validPoint(int32_t type, int32_t point) { return type == 1 ? point >= 2 && point <= 6 : type == 2 && point >= 1 && point <= 6; }

constexpr const char* kBotNames[] = {"骰友阿福", "骰友小雪", "骰友大海", "骰友阿兰", "骰友老六", "骰友小七"};

}  // namespace

// Dice 1, 1, 3, 3 and 5 hold four threes for a plain call, as the ones join in, and two for an
// and-one call.
int32_t SandboxDice::trueCount(const std::vector<std::vector<int32_t>>& dice, int32_t type, int32_t point) {
  int32_t n = 0;
  for (const auto& hand : dice)
    for (int32_t d : hand) n += d == point || (type == 1 && point != 1 && d == 1) ? 1 : 0;
  return n;
}

// Gives the count ranges for a plain and an and-one call, in this order. After plain 4 fives both
// start at 4, since 4 sixes still raise; after plain 4 sixes a plain call needs 5. After and-one 4
// sixes, and-one 4 ones still raise but a plain call needs 5; after and-one 4 ones both need 5.
std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> SandboxDice::allowed(const Call& last, int players) {
  const int32_t most = players * kDice;
  // With three players the opening call needs a count of at least 3, or 2 as an and-one call.
  if (last.count <= 0) return {{players, most}, {std::max(1, players - 1), most}};
  const int32_t c = last.count;
  const int32_t plain = last.type == 1 ? (last.point < 6 ? c : c + 1) : c + 1;
  const int32_t andOne = last.type == 2 ? (rank(2, last.point) < 7 ? c : c + 1) : c;
  return {{plain, most}, {andOne, most}};
}

// The range bounds the count alone, so the point is compared as well: after plain 4 fives it
// admits 4, but 4 fours don't raise. A minimum above the number of dice leaves no call of that
// type.
bool SandboxDice::raises(const Call& last, const Call& next, int players) {
  if (!validPoint(next.type, next.point)) return false;
  const auto ranges = allowed(last, players);
  const auto range = next.type == 1 ? ranges.first : ranges.second;
  if (next.count < range.first || next.count > range.second) return false;
  if (last.count <= 0) return true;
  if (next.type == last.type)
    return next.count > last.count || (next.count == last.count && rank(next.type, next.point) > rank(last.type, last.point));
  // Going from plain to and-one may keep the count, as the ones no longer help; going back needs
  // at least one more.
  return next.type == 2 ? next.count >= last.count : next.count > last.count;
}

Clock::duration SandboxDice::botWait(Clock::duration base) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(base).count();
  return base + std::chrono::milliseconds(std::uniform_int_distribution<long long>(0, ms)(random_));
}

SandboxDice::Table* SandboxDice::tableOf(int32_t userId, int32_t* seat) {
  for (auto& [key, t] : tables_)
    for (int32_t i = 0; i < kSeats; ++i)
      if (t.seats[static_cast<size_t>(i)].userId == userId && !t.seats[static_cast<size_t>(i)].bot) {
        if (seat) *seat = i;
        return &t;
      }
  return nullptr;
}

int SandboxDice::players(const Table& t) const {
  int n = 0;
  for (const Seat& s : t.seats) n += s.userId > 0 && !s.dice.empty() ? 1 : 0;
  return n;
}

// Goes round as far as the starting seat itself, so a lone holder of dice gets its own seat back.
int32_t SandboxDice::nextSeated(const Table& t, int32_t seat) const {
  for (int32_t k = 1; k <= kSeats; ++k) {
    const int32_t i = (seat + k) % kSeats;
    const Seat& s = t.seats[static_cast<size_t>(i)];
    if (s.userId > 0 && !s.dice.empty()) return i;
  }
  return -1;
}

void SandboxDice::toTable(GameWorld& world, const Table& t, std::string_view cmd, const Json& body, int32_t exceptUser) {
  sendToSeated(world, t.seats, cmd, body, exceptUser);
}

void SandboxDice::status(GameWorld& world, const Table& t, int32_t action) {
  const int ready = readySeats(t.seats);
  // While waiting the room sees 1 plus the number ready, so two ready show as 3. In the other
  // phases, Settled included, it sees 100.
  const int32_t value = t.phase == Phase::Waiting ? 1 + ready : 100;
  if (roomTables_) roomTables_->report(world, t.scene, t.desk, TableGame::Dice, value, action);
}

Json SandboxDice::seatInfo(const Table& t, int32_t seat) const {
  const Seat& s = t.seats[static_cast<size_t>(seat)];
  const int32_t* score = scores_.find(s.userId);
  return Json{{"seat_id", seat + 1}, {"user_id", s.userId}, {"nickname", s.nickname}, {"score", score ? *score : 0},
              {"sex", s.sex}, {"start_status", s.ready ? 1 : 0}};
}

// The text picks the desk alone: the user gets the lowest free seat there, whichever seat was
// asked for.
void SandboxDice::join(GameWorld& world, Player& p, const std::string& seatText) {
  const std::string desk = deskOfSeat(seatText);
  if (desk.empty()) return world.sendTo(p, "la", Json{{"error", "没有这张桌子"}});
  if (tableOf(p.userId)) return world.sendTo(p, "la", Json{{"error", "您已经在桌上了"}});
  Table& t = tables_[{p.scene, desk}];
  t.scene = p.scene;
  t.desk = desk;
  int32_t seat = -1;
  for (int32_t i = 0; i < kSeats && seat < 0; ++i)
    if (t.seats[static_cast<size_t>(i)].userId == 0) seat = i;
  if (seat < 0) return world.sendTo(p, "la", Json{{"error", "桌子已满"}});
  Seat& s = t.seats[static_cast<size_t>(seat)];
  // A fresh seat has no dice, so someone joining during a round sits it out until startRound deals
  // again.
  s = Seat{};
  s.userId = p.userId;
  s.nickname = p.nickname.empty() ? "游客" + std::to_string(p.userId) : p.nickname;
  s.sex = p.sex;
  Json infos = Json::array();
  for (int32_t i = 0; i < kSeats; ++i)
    if (i != seat && t.seats[static_cast<size_t>(i)].userId > 0) infos.push_back(seatInfo(t, i));
  world.sendTo(p, "la", Json{{"seat_id", seat + 1}, {"score", scores_.at(p.userId)}, {"user_infos", infos}});
  Json arrived = seatInfo(t, seat);
  arrived.erase("start_status");
  toTable(world, t, "lc", arrived, p.userId);
  if (t.phase == Phase::Waiting) {
    t.botsPending = true;
    t.botsJoin = world.now() + joinDelay;
  }
  status(world, t, 1);
}

void SandboxDice::leave(GameWorld& world, Table& t, int32_t seat) {
  Seat& s = t.seats[static_cast<size_t>(seat)];
  if (s.userId == 0) return;
  // Flight means having dice in an unfinished round; onlookers, and anyone after the result, leave
  // at no cost.
  const bool playing = (t.phase == Phase::Rolling || t.phase == Phase::Calling) && !s.dice.empty();
  Json gone{{"kind", playing ? 2 : 1}, {"seat_id", seat + 1}, {"user_id", s.userId}, {"nickname", s.nickname}};
  if (playing) {
    gone["restart"] = static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(restartDelay).count());
    gone["dock_score"] = -2 * kStake;
    scores_.at(s.userId) -= 2 * kStake;
  } else {
    gone["restart"] = 0;
  }
  toTable(world, t, "lg", gone);
  s = Seat{};
  if (playing) {
    // The round ends with the flight; the next one starts as after a result.
    t.phase = Phase::Settled;
    t.restartAt = world.now() + restartDelay;
  }
  bool humans = false;
  for (const Seat& other : t.seats) humans = humans || (other.userId > 0 && !other.bot);
  // Without users the bots go as well. The table is reset in place and not erased, because callers
  // such as step still hold a reference to it.
  if (!humans) {
    Table fresh;
    fresh.scene = t.scene;
    fresh.desk = t.desk;
    t = std::move(fresh);
  }
  status(world, t, 4);
}

void SandboxDice::ready(GameWorld& world, Table& t, int32_t seat) {
  Seat& s = t.seats[static_cast<size_t>(seat)];
  if (t.phase != Phase::Waiting || s.userId == 0 || s.ready) return;
  s.ready = true;
  toTable(world, t, "lr", Json{{"user_id", s.userId}});
  status(world, t, 2);
  int seated = 0;
  for (const Seat& x : t.seats) {
    if (x.userId == 0) continue;
    if (!x.ready) return;
    ++seated;
  }
  if (seated >= 2) startRound(world, t);
}

void SandboxDice::startRound(GameWorld& world, Table& t) {
  t.phase = Phase::Rolling;
  t.last = Call{};
  t.lastSeat = -1;
  t.turn = -1;
  // Everybody seated is dealt in, including those who joined during the last round. Empty seats
  // lose their dice too, or they would still count as playing.
  for (Seat& s : t.seats) {
    s.rolled = false;
    s.dice.clear();
    if (s.userId == 0) continue;
    s.ready = false;
    std::uniform_int_distribution<int32_t> die(1, 6);
    for (int k = 0; k < kDice; ++k) s.dice.push_back(die(random_));
  }
  toTable(world, t, "le", Json::object());
  t.due = world.now() + botWait(actDelay);
  status(world, t, 3);
}

// The dice were drawn in startRound; this shows them to their owner alone, and the others learn
// only that the cup was rolled. The last roll opens the calling at a random seat among those with
// dice.
void SandboxDice::roll(GameWorld& world, Table& t, int32_t seat) {
  Seat& s = t.seats[static_cast<size_t>(seat)];
  if (t.phase != Phase::Rolling || s.dice.empty() || s.rolled) return;
  s.rolled = true;
  if (!s.bot)
    if (Player* p = world.onlinePlayer(s.userId))
      world.sendTo(*p, "lh", Json{{"seat_id", seat + 1}, {"user_id", s.userId}, {"dices", s.dice}});
  toTable(world, t, "ly", Json{{"seat_id", seat + 1}, {"user_id", s.userId}}, s.userId);
  for (const Seat& x : t.seats)
    if (!x.dice.empty() && !x.rolled) return;
  t.phase = Phase::Calling;
  std::vector<int32_t> playing;
  for (int32_t i = 0; i < kSeats; ++i)
    if (!t.seats[static_cast<size_t>(i)].dice.empty()) playing.push_back(i);
  nextTurn(world, t, playing[std::uniform_int_distribution<size_t>(0, playing.size() - 1)(random_)]);
}

void SandboxDice::nextTurn(GameWorld& world, Table& t, int32_t seat) {
  t.turn = seat;
  const Seat& s = t.seats[static_cast<size_t>(seat)];
  const auto ranges = allowed(t.last, players(t));
  toTable(world, t, "ls",
          Json{{"seat_id", seat + 1}, {"user_id", s.userId}, {"min_count", ranges.first.first}, {"max_count", ranges.first.second},
               {"andone_min_count", ranges.second.first}, {"andone_max_count", ranges.second.second},
               {"type", t.last.count > 0 ? t.last.type : 1}});
  // One deadline serves the whole table; step reads it to move the bot or to act for a user whose
  // time ran out.
  t.due = world.now() + (s.bot ? botWait(actDelay) : Clock::duration(userTurnLimit));
}

void SandboxDice::call(GameWorld& world, Table& t, int32_t seat, const Call& c) {
  if (t.phase != Phase::Calling || seat != t.turn || !raises(t.last, c, players(t))) return;
  t.last = c;
  t.lastSeat = seat;
  const Seat& s = t.seats[static_cast<size_t>(seat)];
  toTable(world, t, "lk", Json{{"user_id", s.userId}, {"type", c.type}, {"count", c.count}, {"dice_point", c.point}});
  // This finds another player: a round starts with at least two and a flight ends it, so two or
  // more still hold dice.
  nextTurn(world, t, nextSeated(t, seat));
}

void SandboxDice::settle(GameWorld& world, Table& t, int32_t opener, int32_t kType) {
  if (t.phase != Phase::Calling || t.lastSeat < 0 || opener == t.lastSeat) return;
  // Opening is the turn's move; a challenge may come from anybody else at any time.
  if (kType == 1 && opener != t.turn) return;
  const Seat& k = t.seats[static_cast<size_t>(opener)];
  const Seat& bk = t.seats[static_cast<size_t>(t.lastSeat)];
  if (k.dice.empty()) return;
  std::vector<std::vector<int32_t>> all;
  Json dices = Json::array();
  for (const Seat& s : t.seats)
    if (!s.dice.empty()) {
      all.push_back(s.dice);
      dices.push_back(Json{{"user_id", s.userId}, {"dices", s.dice}});
    }
  const int32_t found = trueCount(all, t.last.type, t.last.point);
  const int32_t unit = kStake * (kType == 2 ? 2 : 1);
  // Reaching the count is enough for the caller: on a call of 4, finding 4 costs the opener the
  // unit and finding 3 wins it. The caller gets the negative, so the two changes cancel out.
  const int32_t kScore = found >= t.last.count ? -unit : unit;
  scores_.at(k.userId) += kScore;
  scores_.at(bk.userId) -= kScore;
  toTable(world, t, "lp",
          Json{{"k_type", kType}, {"call_count", t.last.count}, {"true_count", found}, {"dice_point", t.last.point},
               {"k_user", k.userId}, {"bk_user", bk.userId}, {"bk_nickname", bk.nickname}, {"k_nickname", k.nickname},
               {"k_score", kScore}, {"bk_score", -kScore}, {"all_dices", dices},
               {"restart", static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(restartDelay).count())}});
  t.phase = Phase::Settled;
  t.restartAt = world.now() + restartDelay;
  status(world, t, 5);
}

void SandboxDice::botMove(GameWorld& world, Table& t) {
  const Seat& s = t.seats[static_cast<size_t>(t.turn)];
  const int n = players(t);
  if (t.last.count <= 0) {
    // Its most common point (the ones count for every point of a plain call).
    std::array<int, 7> of{};
    // Ones are counted but not compared, as they help each point equally. Ties go to the higher
    // point: 1, 2, 2, 5, 5 gives fives, called with the lowest count allowed, one per player.
    for (int32_t d : s.dice) ++of[static_cast<size_t>(d)];
    int32_t best = 2;
    for (int32_t p = 3; p <= 6; ++p)
      if (of[static_cast<size_t>(p)] >= of[static_cast<size_t>(best)]) best = p;
    return call(world, t, t.turn, Call{1, allowed(t.last, n).first.first, best});
  }
  const int32_t own = trueCount({s.dice}, t.last.type, t.last.point);
  const double others = (n - 1) * kDice * (t.last.type == 1 && t.last.point != 1 ? 1.0 / 3 : 1.0 / 6);
  const Call raise{t.last.type, t.last.count + 1, t.last.point};
  // Opens when the expected total is more than half a die short, or when one more isn't allowed.
  // Own 2 and an expected 3 make 5: a call of 5 is raised to 6, a call of 6 is opened.
  if (own + others < t.last.count - 0.5 || !raises(t.last, raise, n)) return settle(world, t, t.turn, 1);
  call(world, t, t.turn, raise);
}

void SandboxDice::step(GameWorld& world, Table& t, Clock::time_point now) {
  // Users who went offline or left the scene are taken off first. leave may end the round or reset
  // the table, and the phase checks below then see the new state.
  for (int32_t i = 0; i < kSeats; ++i) {
    const Seat& s = t.seats[static_cast<size_t>(i)];
    if (s.userId == 0 || s.bot) continue;
    const Player* p = world.onlinePlayer(s.userId);
    if (!p || !p->inScene || p->scene != t.scene) leave(world, t, i);
  }
  if (t.phase == Phase::Waiting && t.botsPending && now >= t.botsJoin) {
    t.botsPending = false;
    bool humans = false;
    for (const Seat& s : t.seats) humans = humans || (s.userId > 0 && !s.bot);
    if (!humans) return;
    for (int added = 0, i = 0; i < kSeats && added < 2; ++i) {
      Seat& s = t.seats[static_cast<size_t>(i)];
      if (s.userId != 0) continue;
      const int32_t id = nextBot_++;
      s = Seat{};
      s.userId = id;
      s.bot = true;
      s.sex = id % 2;
      s.nickname = kBotNames[static_cast<size_t>(id - kFirstBotId) % std::size(kBotNames)];
      Json arrived = seatInfo(t, i);
      arrived.erase("start_status");
      toTable(world, t, "lc", arrived);
      status(world, t, 1);
      ++added;
    }
    t.due = now + botWait(actDelay);
  }
  // After a result nobody has to get ready again: two or more seated are enough. A player left
  // alone goes back to Waiting, without dice.
  if (t.phase == Phase::Settled && now >= t.restartAt) {
    int seated = 0;
    for (const Seat& s : t.seats) seated += s.userId > 0 ? 1 : 0;
    if (seated >= 2) return startRound(world, t);
    t.phase = Phase::Waiting;
    for (Seat& s : t.seats) s.dice.clear();
    return status(world, t, 5);
  }
  if (now < t.due) return;
  if (t.phase == Phase::Waiting) {
    for (int32_t i = 0; i < kSeats; ++i)
      if (t.seats[static_cast<size_t>(i)].bot) ready(world, t, i);
    t.due = now + botWait(actDelay);
    return;
  }
  if (t.phase == Phase::Rolling) {
    // Stops once a roll has opened the calling: nextTurn has then set the deadline of the first
    // turn, which must not be overwritten.
    for (int32_t i = 0; i < kSeats && t.phase == Phase::Rolling; ++i)
      if (t.seats[static_cast<size_t>(i)].bot) roll(world, t, i);
    // Still rolling: a user's cup, which the client rolls by itself after 10 s.
    if (t.phase == Phase::Rolling) t.due = now + userTurnLimit;
    return;
  }
  if (t.phase != Phase::Calling || t.turn < 0) return;
  const Seat& s = t.seats[static_cast<size_t>(t.turn)];
  if (s.bot) return botMove(world, t);
  // A user's turn ran out.
  if (t.last.count <= 0) return call(world, t, t.turn, Call{1, allowed(t.last, players(t)).first.first, 2});
  // With a call on the table the timeout opens it; without one it makes the lowest plain call, on
  // twos, so with three players 3 twos.
  settle(world, t, t.turn, 1);
}

// The handlers hold this and a reference to world, and tables is kept as a pointer, so all three
// must live as long as messages and ticks arrive.
void SandboxDice::attach(GameWorld& world, SandboxTables& tables) {
  roomTables_ = &tables;
  world.on("la", [this, &world](Player& p, const Json& body) {
    auto it = body.find("seat");
    if (it == body.end() || !it->is_string()) return world.sendTo(p, "la", Json{{"error", "没有这张桌子"}});
    join(world, p, it->get<std::string>());
  });
  world.on("lb", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    if (Table* t = tableOf(p.userId, &seat); t && intOf(body, "action", 0) == 1) ready(world, *t, seat);
  });
  world.on("lh", [this, &world](Player& p, const Json&) {
    int32_t seat = 0;
    if (Table* t = tableOf(p.userId, &seat)) roll(world, *t, seat);
  });
  world.on("lj", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    if (Table* t = tableOf(p.userId, &seat))
      call(world, *t, seat, Call{intOf(body, "type", 0), intOf(body, "count", 0), intOf(body, "dice_point", 0)});
  });
  world.on("lp", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    Table* t = tableOf(p.userId, &seat);
    if (!t) return;
    const int32_t kind = intOf(body, "k_type", 0);
    if (kind != 1 && kind != 2) return;
    // A challenge of chosen players counts only when it names the player of the last call.
    if (auto users = body.find("users"); users != body.end()) {
      if (!users->is_string() || t->lastSeat < 0) return;
      // The commas at both ends make whole ids match: in ",112,15," the id 15 is found and 12 is
      // not.
      const std::string listed = "," + users->get<std::string>() + ",";
      if (listed.find("," + std::to_string(t->seats[static_cast<size_t>(t->lastSeat)].userId) + ",") == std::string::npos) return;
    }
    settle(world, *t, seat, kind);
  });
  world.on("lf", [this, &world](Player& p, const Json&) {
    int32_t seat = 0;
    if (Table* t = tableOf(p.userId, &seat)) leave(world, *t, seat);
  });
  world.onTick([this, &world](Clock::time_point now) {
    stepTables(tables_, [&](Table& t) { step(world, t, now); });
  });
}

}  // namespace lumivale::sandbox
