/*
 * Runs tug-of-war tables as small state machines: a table waits, start opens a game, pull adds
 * points, and settle moves the stakes and returns it to waiting. The handlers registered in attach
 * find the sender's seat through tableOf and act at once. What depends on time happens in step,
 * run on the world's tick: dropping absent users, seating simulated players, starting their games,
 * pulling for them and ending a game. Balances live in money_, apart from the seats, so they
 * outlast a table.
 */
#include "sandbox_tug.h"

#include <algorithm>

namespace lumivale::sandbox {

namespace {

// A missing key, a string or a fraction gives the fallback, so each caller decides what a
// malformed value means: the default stake for "fan", the invalid seat 0 for "new_seatid".
int32_t intOf(const Json& body, const char* key, int32_t fallback) {
  auto it = body.find(key);
  return it != body.end() && it->is_number_integer() ? it->get<int32_t>() : fallback;
}

bool blueSeat(int32_t seat) { return seat % 2 == 1; }

constexpr const char* kBotNames[] = {"大力阿牛", "小红", "铁臂阿强", "小兰", "胖虎", "阿香", "石头", "小芳", "老黄", "阿秀"};
// A soft limit: when every remembered player sits at a table, money() finds nobody to drop and the
// map grows past it.
constexpr size_t kMoneyKept = 5000;

}  // namespace

// Gives a random time from half to one and a half times base, so that simulated players don't act
// in lockstep: 600 ms becomes 300 plus 0 to 600, that is 300 to 900 ms.
Clock::duration SandboxTug::jitter(Clock::duration base) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(base).count();
  return base / 2 + std::chrono::milliseconds(std::uniform_int_distribution<long long>(0, ms)(random_));
}

// Returns a reference so that settle can change the balance in place; an unknown user starts with
// kStartMoney. Callers leave simulated players out, as their ever new ids would fill the map.
int32_t& SandboxTug::money(int32_t userId) {
  auto it = money_.find(userId);
  if (it != money_.end()) return it->second;
  if (money_.size() >= kMoneyKept) {
    // The lowest id not at a table goes: its player starts afresh next time.
    for (auto old = money_.begin(); old != money_.end(); ++old)
      if (!tableOf(old->first)) {
        // Erasing invalidates the iterator, so the loop has to end right here.
        money_.erase(old);
        break;
      }
  }
  return money_.emplace(userId, kStartMoney).first->second;
}

// Finds where a user sits; join refuses a second seat, so there is at most one match. Simulated
// players are passed over. The seat is written on a match alone, and the pointer holds until
// stepTables erases the table.
SandboxTug::Table* SandboxTug::tableOf(int32_t userId, int32_t* seat) {
  for (auto& [key, t] : tables_)
    for (int32_t i = 1; i <= kSeats; ++i) {
      const Seat& s = t.seats[static_cast<size_t>(i - 1)];
      if (s.userId == userId && !s.bot) {
        if (seat) *seat = i;
        return &t;
      }
    }
  return nullptr;
}

// At most one table matches, because watch takes the user off his former table before adding him.
SandboxTug::Table* SandboxTug::watched(int32_t userId) {
  for (auto& [key, t] : tables_)
    if (t.watchers.contains(userId)) return &t;
  return nullptr;
}

void SandboxTug::toTable(GameWorld& world, const Table& t, std::string_view cmd, const Json& body, int32_t exceptUser) {
  sendToSeated(world, t.seats, cmd, body, exceptUser);
}

// A waiting table reports 1 plus its ready players, so three ready give 4; a running game reports
// 100. Call it after seats and phase have changed, since it reads both. Until attach has set
// roomTables_ nothing is reported.
void SandboxTug::status(GameWorld& world, const Table& t, int32_t action) {
  const int ready = readySeats(t.seats);
  if (roomTables_) roomTables_->report(world, t.scene, t.desk, TableGame::Tug, t.phase == Phase::Waiting ? 1 + ready : 100, action);
}

// Looks the balance up without money(), which would create an entry. Simulated players have none
// and show kStartMoney.
Json SandboxTug::record(const Table& t, int32_t seat) const {
  const Seat& s = t.seats[static_cast<size_t>(seat - 1)];
  auto it = money_.find(s.userId);
  return Json{{"seat_id", seat},   {"user_id", s.userId}, {"nickname", s.nickname},           {"sex", s.sex},
              {"score", s.score},  {"money", it == money_.end() ? kStartMoney : it->second},  {"start_status", s.ready ? 1 : 0}};
}

Json SandboxTug::everybody(const Table& t) const {
  Json list = Json::array();
  for (int32_t i = 1; i <= kSeats; ++i)
    if (t.seats[static_cast<size_t>(i - 1)].userId > 0) list.push_back(record(t, i));
  return list;
}

void SandboxTug::join(GameWorld& world, Player& p, const std::string& seatText) {
  const std::string desk = deskOfSeat(seatText);
  if (desk.empty()) return world.sendTo(p, "ra", Json{{"error", "没有这张桌子"}});
  if (tableOf(p.userId)) return world.sendTo(p, "ra", Json{{"error", "您已经在桌上了"}});
  // The first visit creates the table here, without scene or desk, which is why both are filled in
  // next.
  Table& t = tables_[{p.scene, desk}];
  t.scene = p.scene;
  t.desk = desk;
  // A running game takes nobody in; the reply offers watching instead.
  if (t.phase == Phase::Playing) return world.sendTo(p, "ra", Json{{"look", 1}, {"desk_id", desk}});
  int32_t seat = 0;
  for (int32_t i = 1; i <= kSeats && seat == 0; ++i)
    if (t.seats[static_cast<size_t>(i - 1)].userId == 0) seat = i;
  if (seat == 0) return world.sendTo(p, "ra", Json{{"error", "桌子已满"}});
  // Without a stake there is nothing to compare yet; ready tests the balance again once one is
  // set.
  if (t.stake > 0 && money(p.userId) < t.stake) return world.sendTo(p, "ra", Json{{"error", "您的铜币不够本局的底注"}});
  money(p.userId);
  // Read this before admin is set below: it decides who becomes admin and whether the reply
  // carries "first" or the stake in "fan".
  const bool first = t.admin == 0;
  Seat& s = t.seats[static_cast<size_t>(seat - 1)];
  s = Seat{};
  s.userId = p.userId;
  s.nickname = p.nickname.empty() ? "游客" + std::to_string(p.userId) : p.nickname;
  s.sex = p.sex;
  if (first) t.admin = seat;
  Json reply = record(t, seat);
  Json infos = Json::array();
  for (int32_t i = 1; i <= kSeats; ++i)
    if (i != seat && t.seats[static_cast<size_t>(i - 1)].userId > 0) infos.push_back(record(t, i));
  reply["user_infos"] = std::move(infos);
  reply["admin_seat"] = t.admin;
  if (first)
    reply["first"] = 1;
  else
    reply["fan"] = t.stake;
  world.sendTo(p, "ra", reply);
  // The newcomer is left out, as his "ra" reply already holds his own record and those of the
  // others.
  toTable(world, t, "rc", record(t, seat), p.userId);
  status(world, t, 1);
}

// The stake can be set once, by the admin, and stays until leave resets the table. Zero or less
// means kDefaultStake. The simulated players are merely scheduled here; step seats them when
// botsJoin has come.
void SandboxTug::chooseStake(GameWorld& world, Table& t, int32_t seat, int32_t fan) {
  if (seat != t.admin || t.stake > 0 || t.phase != Phase::Waiting) return;
  t.stake = fan > 0 ? fan : kDefaultStake;
  // Teams to even with the user: one less than the seats it takes, at least one on each side.
  t.botsPending = true;
  t.botsJoin = world.now() + joinDelay;
}

// Fills free seats from seat 1 upwards without looking at teams: with a user in seat 1, three more
// take 2, 3 and 4, which makes two against two. A count of 0 seats nobody but still renews
// botsReady.
void SandboxTug::addBots(GameWorld& world, Table& t, int count) {
  for (int added = 0, i = 1; i <= kSeats && added < count; ++i) {
    Seat& s = t.seats[static_cast<size_t>(i - 1)];
    if (s.userId != 0) continue;
    const int32_t id = nextBot_++;
    s = Seat{};
    s.userId = id;
    s.bot = true;
    s.sex = id % 2;
    // Names repeat after ten ids: 1930001 and 1930011 both get the first one.
    s.nickname = kBotNames[static_cast<size_t>(id - kFirstBotId) % std::size(kBotNames)];
    // On a table without users the first simulated player becomes admin, which lets step start the
    // games there.
    if (t.admin == 0) t.admin = i;
    toTable(world, t, "rc", record(t, i));
    ++added;
  }
  t.botsReady = world.now() + jitter(readyDelay);
  status(world, t, 1);
}

// Sets or clears readiness while the table waits. A user must be able to cover the stake to get
// ready, which keeps a loss from exceeding his balance; taking it back needs no money.
void SandboxTug::ready(GameWorld& world, Table& t, int32_t seat, bool on) {
  Seat& s = t.seats[static_cast<size_t>(seat - 1)];
  if (t.phase != Phase::Waiting || s.userId == 0) return;
  if (on && !s.bot && money(s.userId) < t.stake) {
    if (Player* p = world.onlinePlayer(s.userId)) world.sendTo(*p, "rb", Json{{"not_enough_money", "您的铜币不够本局的底注"}});
    return;
  }
  s.ready = on;
  toTable(world, t, "rr", Json{{"seat_id", seat}, {"user_id", s.userId}, {"action", on ? 1 : 0}});
  status(world, t, 2);
}

// Moves the whole seat, readiness included, so the number of ready players stays the same and no
// status is due. Going from an odd to an even seat changes the team. Moving to one's own seat is
// refused because it is taken.
void SandboxTug::changeSeat(GameWorld& world, Table& t, int32_t from, int32_t to) {
  if (t.phase != Phase::Waiting || to < 1 || to > kSeats || t.seats[static_cast<size_t>(to - 1)].userId != 0) return;
  t.seats[static_cast<size_t>(to - 1)] = t.seats[static_cast<size_t>(from - 1)];
  t.seats[static_cast<size_t>(from - 1)] = Seat{};
  if (t.admin == from) t.admin = to;
  toTable(world, t, "re", Json{{"admin_seat", t.admin}, {"player_infos", everybody(t)}});
}

// One unready player blocks the start, and an empty table fails on blue > 0. With seats 1, 2 and 3
// ready it is two against one, so the answer is still no.
bool SandboxTug::mayStart(const Table& t) const {
  int blue = 0, red = 0;
  for (int32_t i = 1; i <= kSeats; ++i) {
    const Seat& s = t.seats[static_cast<size_t>(i - 1)];
    if (s.userId == 0) continue;
    if (!s.ready) return false;
    (blueSeat(i) ? blue : red) += 1;
  }
  return blue > 0 && blue == red;
}

void SandboxTug::start(GameWorld& world, Table& t) {
  t.phase = Phase::Playing;
  t.blue = t.red = 0;
  for (Seat& s : t.seats) s.score = 0;
  // The playing time counts from the end of the countdown: with 4 s and 60 s, endsAt lies 64 s
  // after the start.
  t.pullsFrom = world.now() + countdown;
  t.endsAt = t.pullsFrom + std::chrono::seconds(gameSeconds);
  for (Seat& s : t.seats) s.nextPull = t.pullsFrom + jitter(botPull);
  toTable(world, t, "rf", Json{{"game_time", gameSeconds}});
  status(world, t, 3);
}

// Adds the points to both the player and his team. A pull of -8 can take either below zero. Seated
// users and watchers get the same message with the new totals.
void SandboxTug::pull(GameWorld& world, Table& t, int32_t seat, int32_t point) {
  if (t.phase != Phase::Playing || !validPoint(point)) return;
  Seat& s = t.seats[static_cast<size_t>(seat - 1)];
  s.score += point;
  (blueSeat(seat) ? t.blue : t.red) += point;
  const Json body{{"seat_id", seat}, {"user_id", s.userId}, {"point", point}, {"blue_score", t.blue}, {"red_score", t.red}};
  toTable(world, t, "rk", body);
  for (int32_t id : t.watchers)
    if (Player* p = world.onlinePlayer(id)) world.sendTo(*p, "rk", body);
}

void SandboxTug::settle(GameWorld& world, Table& t) {
  // Users can get ready and start before a stake was chosen; the default applies then.
  const int32_t stake = t.stake > 0 ? t.stake : kDefaultStake;
  Json blue = Json::array(), red = Json::array();
  for (int32_t i = 1; i <= kSeats; ++i) {
    Seat& s = t.seats[static_cast<size_t>(i - 1)];
    if (s.userId == 0) continue;
    (blueSeat(i) ? blue : red).push_back(Json{{"seat_id", i}, {"user_id", s.userId}, {"nickname", s.nickname}, {"score", s.score}});
    // With blue 40, red 35 and a stake of 2000, seat 1 gets 2000 and seat 2 loses 2000; equal
    // totals give 0 to both. Whoever left during the game has no seat here and pays nothing,
    // though his points still count for the team.
    const int won = t.blue == t.red ? 0 : (t.blue > t.red) == blueSeat(i) ? 1 : -1;
    if (!s.bot) money(s.userId) += won * stake;
    if (onResult && !s.bot) onResult(s.userId, s.nickname, won * stake, won > 0);
    s.ready = false;
  }
  const Json body{{"blue_score", t.blue}, {"red_score", t.red}, {"win_money", stake}, {"lost_money", -stake},
                  {"blue_players", blue},  {"red_players", red}};
  toTable(world, t, "ro", body);
  for (int32_t id : t.watchers)
    if (Player* p = world.onlinePlayer(id)) world.sendTo(*p, "ro", body);
  // Watching ends with the game; a user has to send "rv" again for the next one.
  t.watchers.clear();
  t.phase = Phase::Waiting;
  // The simulated players wait before getting ready again: 8 s on the watched table, elsewhere 10
  // s plus 1 to 3 s.
  t.botsReady = world.now() + (t.watch ? watchRestart : jitter(readyDelay) + std::chrono::seconds(10));
  status(world, t, 5);
}

void SandboxTug::watch(GameWorld& world, Player& p, const std::string& desk) {
  auto it = tables_.find({p.scene, desk});
  if (it == tables_.end() || it->second.phase != Phase::Playing) return world.sendTo(p, "rv", Json{{"error", "游戏已结束"}});
  if (tableOf(p.userId)) return world.sendTo(p, "rv", Json{{"error", "您已经在桌上了"}});
  // Covers a repeated "rv" for the same table too: the user is removed and inserted again.
  if (Table* other = watched(p.userId)) other->watchers.erase(p.userId);
  Table& t = it->second;
  t.watchers.insert(p.userId);
  Json players = Json::array();
  for (int32_t i = 1; i <= kSeats; ++i) {
    const Seat& s = t.seats[static_cast<size_t>(i - 1)];
    if (s.userId > 0) players.push_back(Json{{"seat_id", i}, {"user_id", s.userId}, {"nickname", s.nickname}, {"score", s.score}});
  }
  world.sendTo(p, "rv", Json{{"blue_score", t.blue}, {"red_score", t.red}, {"player_info", players}});
}

void SandboxTug::leave(GameWorld& world, Table& t, int32_t seat) {
  Seat& s = t.seats[static_cast<size_t>(seat - 1)];
  if (s.userId == 0) return;
  // The copy is needed because the seat is emptied before the messages go out, which still name
  // the player.
  const Seat gone = s;
  s = Seat{};
  // The lowest taken seat inherits the table. That may be a simulated player even while users
  // remain, and step then starts the games without an "rs".
  if (t.admin == seat) {
    t.admin = 0;
    for (int32_t i = 1; i <= kSeats && t.admin == 0; ++i)
      if (t.seats[static_cast<size_t>(i - 1)].userId > 0) t.admin = i;
  }
  Json body{{"seat_id", seat}, {"user_id", gone.userId}, {"nickname", gone.nickname}, {"kind", t.phase == Phase::Playing ? 2 : 1}};
  if (t.admin > 0) body["admin_seat"] = t.admin;
  toTable(world, t, "rg", body);
  // His seat is empty by now, so toTable no longer reaches him.
  if (Player* p = gone.bot ? nullptr : world.onlinePlayer(gone.userId)) world.sendTo(*p, "rg", body);
  bool humans = t.watch;
  for (const Seat& other : t.seats) humans = humans || (other.userId > 0 && !other.bot);
  if (!humans) {
    // The simulated players leave with the last user; the next one chooses a new stake.
    Table fresh;
    fresh.scene = t.scene;
    fresh.desk = t.desk;
    fresh.watchers = std::move(t.watchers);
    // This also drops a running game without settling it: the phase returns to waiting and the
    // stake to 0.
    t = std::move(fresh);
  }
  status(world, t, 4);
}

void SandboxTug::step(GameWorld& world, Table& t, Clock::time_point now) {
  // Absent users go first, so that a table they leave without users is reset before the timers
  // below are looked at.
  for (int32_t i = 1; i <= kSeats; ++i) {
    const Seat& s = t.seats[static_cast<size_t>(i - 1)];
    if (s.userId == 0 || s.bot) continue;
    const Player* p = world.onlinePlayer(s.userId);
    if (!p || !p->inScene || p->scene != t.scene) leave(world, t, i);
  }
  std::erase_if(t.watchers, [&](int32_t id) {
    const Player* p = world.onlinePlayer(id);
    return !p || !p->inScene || p->scene != t.scene;
  });
  if (t.botsPending && now >= t.botsJoin) {
    t.botsPending = false;
    int seated = 0;
    for (const Seat& s : t.seats) seated += s.userId > 0 ? 1 : 0;
    // The user and his simulated partners two against two (or one on one more seat taken).
    const int want = std::max(4, seated + seated % 2);
    if (seated > 0) addBots(world, t, want - seated);
  }
  if (t.phase == Phase::Waiting) {
    if (now < t.botsReady) return;
    bool changed = false;
    for (int32_t i = 1; i <= kSeats; ++i) {
      const Seat& s = t.seats[static_cast<size_t>(i - 1)];
      if (s.bot && !s.ready) {
        ready(world, t, i, true);
        changed = true;
      }
    }
    // Set when somebody has just become ready, so a simulated admin lets 1 to 3 s pass before
    // starting.
    if (changed) t.startAt = now + jitter(readyDelay);
    // The max keeps the index valid when admin is 0; the next condition then rules the start out.
    const Seat& admin = t.seats[static_cast<size_t>(std::max(t.admin, 1) - 1)];
    // A simulated admin starts as soon as everybody is ready; a user's table waits for his "rs".
    if (t.admin > 0 && admin.bot && now >= t.startAt && mayStart(t)) start(world, t);
    return;
  }
  if (now >= t.endsAt) return settle(world, t);
  if (now < t.pullsFrom) return;
  for (int32_t i = 1; i <= kSeats; ++i) {
    Seat& s = t.seats[static_cast<size_t>(i - 1)];
    if (!s.bot || now < s.nextPull) continue;
    const int draw = std::uniform_int_distribution<int>(0, 9)(random_);
    s.nextPull = now + jitter(botPull);
    // Out of ten draws, six are worth 1, three 5 and one -8, an average of 1.3 points a pull.
    pull(world, t, i, draw < 6 ? 1 : draw < 9 ? 5 : -8);
  }
}

void SandboxTug::attach(GameWorld& world, SandboxTables& tables) {
  // Has to come before addBots, whose status report would otherwise be skipped.
  roomTables_ = &tables;
  // The table of the first room where simulated players play among themselves.
  Table& w = tables_[{SandboxTables::kFirstRoom, kWatchDesk}];
  w.scene = SandboxTables::kFirstRoom;
  w.desk = kWatchDesk;
  w.watch = true;
  w.stake = kDefaultStake;
  addBots(world, w, 4);
  world.on("ra", [this, &world](Player& p, const Json& body) {
    auto it = body.find("seat");
    if (it == body.end() || !it->is_string()) return world.sendTo(p, "ra", Json{{"error", "没有这张桌子"}});
    join(world, p, it->get<std::string>());
  });
  world.on("rD", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    if (Table* t = tableOf(p.userId, &seat)) chooseStake(world, *t, seat, intOf(body, "fan", kDefaultStake));
  });
  world.on("rb", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    if (Table* t = tableOf(p.userId, &seat)) ready(world, *t, seat, intOf(body, "action", 0) == 1);
  });
  world.on("re", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    if (Table* t = tableOf(p.userId, &seat)) changeSeat(world, *t, seat, intOf(body, "new_seatid", 0));
  });
  world.on("rs", [this, &world](Player& p, const Json&) {
    int32_t seat = 0;
    Table* t = tableOf(p.userId, &seat);
    if (t && t->phase == Phase::Waiting && seat == t->admin && mayStart(*t)) start(world, *t);
  });
  world.on("rh", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    if (Table* t = tableOf(p.userId, &seat)) pull(world, *t, seat, intOf(body, "point", 0));
  });
  // From a client "rf" means leaving, while the same code sent by start announces a game.
  world.on("rf", [this, &world](Player& p, const Json&) {
    int32_t seat = 0;
    if (Table* t = tableOf(p.userId, &seat)) leave(world, *t, seat);
  });
  world.on("rv", [this, &world](Player& p, const Json& body) {
    auto it = body.find("desk_id");
    if (it == body.end() || !it->is_string()) return world.sendTo(p, "rv", Json{{"error", "没有这张桌子"}});
    watch(world, p, it->get<std::string>());
  });
  world.on("ri", [this](Player& p, const Json&) {
    if (Table* t = watched(p.userId)) t->watchers.erase(p.userId);
  });
  // The watched table keeps its simulated players, so it is never forgotten.
  world.onTick([this, &world](Clock::time_point now) { stepTables(tables_, [&](Table& t) { step(world, t, now); }); });
}

}  // namespace lumivale::sandbox
