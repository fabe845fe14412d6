/*
 * Runs the draw-and-guess games as a small state machine per table. The message handlers set up in
 * attach find the sender's table with tableOf and pass on to join, ready, guess or leave, while
 * the world's tick calls step, which acts on the deadlines kept in the table. A table goes from
 * Waiting to Drawing in startTurn, to Between in endTurn, and back to Waiting in endGame.
 * Simulated players use the same ready and guess methods as users. The tick also erases tables
 * that no user sits at.
 */
#include "sandbox_draw.h"

#include <algorithm>
#include <cmath>

namespace lumivale::sandbox {
namespace {

// A missing key and a value of another type both give the fallback, so a text "1" does not count
// as the number 1.
int32_t intOf(const Json& body, const char* key, int32_t fallback) {
  auto it = body.find(key);
  return it != body.end() && it->is_number_integer() ? it->get<int32_t>() : fallback;
}

// The centre of the client's drawing sheet in board coordinates.
constexpr double kCentreX = 3000, kCentreY = 1.8;

// A position as the client writes it: at most 7 significant digits, whole values without a point.
Json number(double v) {
  // Three decimals beside the four whole digits around 3000 make the seven digits: 3001.6 stays as
  // it is, and 3000.0 goes out as the integer 3000.
  const double rounded = std::round(v * 1000) / 1000;
  if (rounded == std::floor(rounded)) return Json(static_cast<int64_t>(rounded));
  return Json(rounded);
}

}  // namespace

// A table keeps its word as an index into this list, so the list must not change while games run.
const std::vector<SandboxDraw::Word>& SandboxDraw::words() {
  static const std::vector<Word> list{{"苹果", "一种水果"}, {"太阳", "天上的"}, {"房子", "住的地方"},
                                      {"小鱼", "水里的动物"}, {"花", "一种植物"},   {"雪人", "冬天才有"}};
  return list;
}

// Searches every seat of every table. A free seat has id 0, so callers must pass a real user id.
// `seat` is written only when the user is found, and the pointer holds until the tick erases the
// table.
SandboxDraw::Table* SandboxDraw::tableOf(int32_t userId, int* seat) {
  for (auto& [key, t] : tables_)
    for (int i = 0; i < kSeats; ++i)
      if (t.seats[static_cast<size_t>(i)].userId == userId) {
        if (seat) *seat = i;
        return &t;
      }
  return nullptr;
}

// Seats are counted from 0 inside and from 1 in messages.
Json SandboxDraw::seatRecord(const Table& t, int seat) {
  const Seat& s = t.seats[static_cast<size_t>(seat)];
  return Json{{"seat_id", seat + 1}, {"user_id", s.userId}, {"nickname", s.nickname},
              {"score", s.score},    {"sex", s.sex},        {"is_ready", s.ready ? 1 : 0}};
}

// The default `exceptUser` of 0 leaves nobody out, because free seats are skipped before the
// comparison.
void SandboxDraw::toTable(GameWorld& world, const Table& t, std::string_view cmd, const Json& body, int32_t exceptUser) {
  for (const Seat& s : t.seats)
    if (s.userId > 0 && !s.bot && s.userId != exceptUser) world.sendToUser(s.userId, cmd, body);
}

void SandboxDraw::status(GameWorld& world, const Table& t, int32_t action) {
  int readyCount = 0;
  for (const Seat& s : t.seats) readyCount += s.userId > 0 && s.ready ? 1 : 0;
  // A waiting table reports 1 plus its ready players, so two ready give 3; a running game is 100
  // whatever the seats hold.
  const int32_t state = t.phase == Phase::Waiting ? 1 + readyCount : 100;
  if (states_) states_->report(world, t.scene, t.desk, TableGame::Draw, state, action);
}

void SandboxDraw::join(GameWorld& world, Player& p, const std::string& seatText) {
  // "backup-item-0": the desk is what comes before the last "-".
  const size_t dash = seatText.rfind('-');
  // A dash in first place would leave an empty desk name.
  if (dash == std::string::npos || dash == 0) return world.sendTo(p, "Oa", Json{{"error", "没有这张桌子"}});
  const std::string desk = seatText.substr(0, dash);
  // This comes before the lookup below, which creates a missing table. It keeps a user to one seat
  // in all scenes; asking again for his own desk is allowed.
  if (Table* at = tableOf(p.userId)) {
    if (at->desk != desk || at->scene != p.scene) return world.sendTo(p, "Oa", Json{{"error", "你已经在别的桌子了"}});
  }
  Table& t = tables_[{p.scene, desk}];
  t.scene = p.scene;
  t.desk = desk;
  int seat = -1;
  // A user who already sits here keeps his seat, even during a game. Only a newcomer needs the
  // Waiting phase and gets the lowest free seat; the number in `seatText` does not choose it.
  for (int i = 0; i < kSeats && seat < 0; ++i)
    if (t.seats[static_cast<size_t>(i)].userId == p.userId) seat = i;
  if (seat < 0) {
    if (t.phase != Phase::Waiting) return world.sendTo(p, "Oa", Json{{"error", "游戏已经开始了"}});
    for (int i = 0; i < kSeats && seat < 0; ++i)
      if (t.seats[static_cast<size_t>(i)].userId == 0) seat = i;
    if (seat < 0) return world.sendTo(p, "Oa", Json{{"error", "座位已满"}});
    Seat& s = t.seats[static_cast<size_t>(seat)];
    s = Seat{};
    s.userId = p.userId;
    s.nickname = p.nickname;
    s.sex = p.sex;
  }
  Json others = Json::array();
  for (int i = 0; i < kSeats; ++i)
    if (i != seat && t.seats[static_cast<size_t>(i)].userId > 0) others.push_back(seatRecord(t, i));
  const Seat& mine = t.seats[static_cast<size_t>(seat)];
  world.sendTo(p, "Oa", Json{{"seat", seatText}, {"seat_id", seat + 1}, {"score", mine.score}, {"user_infos", others}});
  Json arrival = seatRecord(t, seat);
  arrival.erase("is_ready");
  arrival["action"] = 1;
  toTable(world, t, "Oc", arrival, p.userId);
  // The flag keeps a second arrival from pushing the simulated players' deadline back.
  if (!t.botsPending) {
    t.botsPending = true;
    t.botsJoin = world.now() + joinDelay;
  }
  status(world, t, 1);
}

// The seat is cleared last, because endGame still needs the leaver's nickname and score; the
// status after it then counts only those who remain.
void SandboxDraw::leave(GameWorld& world, Table& t, int seat) {
  const int32_t userId = t.seats[static_cast<size_t>(seat)].userId;
  // Leaving a running game ends it for everybody, the one who fled named.
  if (t.phase != Phase::Waiting)
    endGame(world, t, seat);
  else
    toTable(world, t, "Oc", Json{{"seat_id", seat + 1}, {"user_id", userId}, {"action", 4}}, userId);
  t.seats[static_cast<size_t>(seat)] = Seat{};
  status(world, t, 4);
}

// Starts the game once at least two are seated and all of them are ready. A user alone can be
// ready, but waits for a second player.
void SandboxDraw::ready(GameWorld& world, Table& t, int seat) {
  Seat& s = t.seats[static_cast<size_t>(seat)];
  if (t.phase != Phase::Waiting || s.ready) return;
  s.ready = true;
  toTable(world, t, "Oc", Json{{"seat_id", seat + 1}, {"user_id", s.userId}, {"action", 2}});
  status(world, t, 2);
  int seated = 0, readyCount = 0;
  for (const Seat& x : t.seats) {
    seated += x.userId > 0 ? 1 : 0;
    readyCount += x.userId > 0 && x.ready ? 1 : 0;
  }
  if (seated >= 2 && readyCount == seated) {
    // Scores are cleared here and not in endGame, so the last game's scores stay in the seat
    // records until the next one starts.
    for (Seat& x : t.seats) {
      x.drew = false;
      x.score = 0;
    }
    t.firstTurn = true;
    t.drawer = -1;
    startTurn(world, t, world.now());
  }
}

// Each stroke begins with an entry holding "opertype", and step uses that key to tell a begin
// ("Of") from a point ("Oh"). The three strokes make 26 + 8 + 7 = 41 entries.
std::vector<Json> SandboxDraw::botStrokes(size_t word) {
  // A circle (the word's body) and two strokes inside it, as the client's board would send them.
  std::vector<Json> out;
  auto begin = [&] { out.push_back(Json{{"opertype", 18}, {"posx", 0}, {"posy", 0}, {"posz", 0}}); };
  auto point = [&](double x, double y) {
    out.push_back(Json{{"posx", number(kCentreX + x)}, {"posy", number(kCentreY + y)}, {"posz", 0}});
  };
  // The radius is 1.6, 1.8 or 2.0 by the word's index: index 4 gives 4 % 3 = 1 and so 1.8.
  const double r = 1.6 + 0.2 * static_cast<double>(word % 3);
  begin();
  // The 25th point falls on the first and closes the circle.
  for (int i = 0; i <= 24; ++i) point(r * std::cos(6.2831853 * i / 24), r * std::sin(6.2831853 * i / 24));
  begin();
  for (int i = 0; i <= 6; ++i) point(-1.0 + i / 3.0, 0.4 * std::sin(i * 1.0));
  begin();
  for (int i = 0; i <= 5; ++i) point(0, r + i * 0.25);
  return out;
}

// The lowest seat that has not drawn is next. With nobody left the game ends without a fled
// player, which -1 stands for.
void SandboxDraw::startTurn(GameWorld& world, Table& t, Clock::time_point now) {
  int next = -1;
  for (int i = 0; i < kSeats && next < 0; ++i) {
    const Seat& s = t.seats[static_cast<size_t>(i)];
    if (s.userId > 0 && !s.drew) next = i;
  }
  if (next < 0) return endGame(world, t, -1);
  t.phase = Phase::Drawing;
  t.drawer = next;
  // Words already used in this game are not excluded, so one may come again.
  t.word = std::uniform_int_distribution<size_t>(0, words().size() - 1)(random_);
  t.turnEnds = now + turnLength;
  Seat& drawer = t.seats[static_cast<size_t>(next)];
  drawer.drew = true;
  for (Seat& s : t.seats) {
    s.guessed = false;
    // With the default delay a simulated player first guesses 9 to 13 s into the turn, so that
    // they do not all guess at once.
    s.nextGuess = now + guessDelay + std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 4000)(random_));
  }
  const Word& w = words()[t.word];
  world.log("draw word of table " + t.desk + ": " + w.word);
  toTable(world, t, "Od",
          Json{{"seat_id", next + 1}, {"user_id", drawer.userId}, {"draw_tip", w.tip}, {"is_first", t.firstTurn ? 1 : 0}});
  t.firstTurn = false;
  if (!drawer.bot)
    world.sendToUser(drawer.userId, "Oz", Json{{"seat_id", next + 1}, {"user_id", drawer.userId}, {"draw_content", w.word}});
  // An empty list for a user keeps step from drawing in his place.
  t.strokes = drawer.bot ? botStrokes(t.word) : std::vector<Json>{};
  t.strokeAt = 0;
  t.nextStroke = now + std::chrono::milliseconds(1500);
  status(world, t, 3);
}

// Leaving the Drawing phase stops guesses and strokes at once; step starts the next turn when
// `nextTurn` is reached.
void SandboxDraw::endTurn(GameWorld& world, Table& t, Clock::time_point now) {
  const Word& w = words()[t.word];
  toTable(world, t, "Os", Json{{"seat_id", t.drawer + 1}, {"draw_content", w.word}});
  t.phase = Phase::Between;
  t.nextTurn = now + nextTurnDelay;
  t.strokes.clear();
}

// `fled` is a seat index, or -1 after a full game. Someone who fled is still in the score list but
// not among the remaining players, and is not sent the message. Users must get ready again for
// another game.
void SandboxDraw::endGame(GameWorld& world, Table& t, int fled) {
  Json players = Json::array(), scores = Json::array();
  for (int i = 0; i < kSeats; ++i) {
    Seat& s = t.seats[static_cast<size_t>(i)];
    if (s.userId <= 0) continue;
    scores.push_back(Json{{"user_id", s.userId}, {"seat_id", i + 1}, {"nickname", s.nickname}, {"score", s.score}});
    if (i == fled) continue;
    s.ready = s.bot;  // simulated players are ready for the next game at once
    players.push_back(seatRecord(t, i));
  }
  Json body{{"kind", fled >= 0 ? 2 : 1}, {"leave_players", players}, {"score_stat", scores}};
  if (fled >= 0) {
    body["seat_id"] = fled + 1;
    body["nickname"] = t.seats[static_cast<size_t>(fled)].nickname;
  }
  t.phase = Phase::Waiting;
  t.drawer = -1;
  t.strokes.clear();
  toTable(world, t, "Oj", body, fled >= 0 ? t.seats[static_cast<size_t>(fled)].userId : 0);
}

// The answer must equal the word byte for byte, and only the guesser hears the verdict. With two
// guessers both right, each gains 2 and the drawer 1 + 1 = 2.
void SandboxDraw::guess(GameWorld& world, Table& t, int seat, const std::string& answer) {
  Seat& s = t.seats[static_cast<size_t>(seat)];
  if (t.phase != Phase::Drawing || seat == t.drawer || s.guessed) return;
  const bool right = answer == words()[t.word].word;
  if (!s.bot) world.sendToUser(s.userId, "Og", Json{{"is_right", right ? 1 : 0}});
  if (!right) return;
  s.guessed = true;
  s.score += 2;
  t.seats[static_cast<size_t>(t.drawer)].score += 1;
  bool everyone = true;
  for (int i = 0; i < kSeats; ++i) {
    const Seat& x = t.seats[static_cast<size_t>(i)];
    if (x.userId > 0 && i != t.drawer && !x.guessed) everyone = false;
  }
  if (everyone) endTurn(world, t, world.now());
}

// Gone users are removed first, since that may end the game and change the phase the later checks
// rely on.
void SandboxDraw::step(GameWorld& world, Table& t, Clock::time_point now) {
  for (int i = 0; i < kSeats; ++i) {
    const Seat& s = t.seats[static_cast<size_t>(i)];
    if (s.userId <= 0 || s.bot) continue;
    const Player* p = world.onlinePlayer(s.userId);
    // A user gone from the game or the scene has left the table.
    if (!p || !p->inScene || p->scene != t.scene) leave(world, t, i);
  }
  bool anyUser = false;
  for (const Seat& s : t.seats) anyUser = anyUser || (s.userId > 0 && !s.bot);
  // Simulated players do not play on alone; the tick in attach erases such a table right after
  // this.
  if (!anyUser) return;
  // If a game is running when the time comes, the flag stays set and they sit down once the table
  // waits again.
  if (t.botsPending && now >= t.botsJoin && t.phase == Phase::Waiting) {
    t.botsPending = false;
    static const char* names[] = {"电脑小画", "电脑阿猜", "电脑大卫", "电脑小美"};
    int seated = 0;
    for (const Seat& s : t.seats) seated += s.userId > 0 ? 1 : 0;
    // One user gets two simulated players, two users get one, and three get none.
    for (int i = 0; i < kSeats && seated < kPlayers; ++i) {
      Seat& s = t.seats[static_cast<size_t>(i)];
      if (s.userId > 0) continue;
      s = Seat{};
      s.userId = nextBot_++;
      s.bot = true;
      s.nickname = names[(s.userId - kFirstBotId) % 4];
      s.sex = (s.userId % 2) ? 1 : 0;
      ++seated;
      Json arrival = seatRecord(t, i);
      arrival.erase("is_ready");
      arrival["action"] = 1;
      toTable(world, t, "Oc", arrival);
      status(world, t, 1);
      ready(world, t, i);
    }
  }
  if (t.phase == Phase::Between && now >= t.nextTurn) return startTurn(world, t, now);
  if (t.phase != Phase::Drawing) return;
  // The time limit comes before the guesses, so a simulated guess due in the same tick no longer
  // counts.
  if (now >= t.turnEnds) return endTurn(world, t, now);
  // The simulated drawer's strokes, a point every step.
  const int32_t drawerId = t.seats[static_cast<size_t>(t.drawer)].userId;
  // The deadline moves on by fixed steps and not from `now`, so a late tick catches up: 250 ms
  // behind with steps of 100 ms sends three entries.
  while (t.strokeAt < t.strokes.size() && now >= t.nextStroke) {
    const Json& m = t.strokes[t.strokeAt++];
    toTable(world, t, m.contains("opertype") ? "Of" : "Oh", m, drawerId);
    t.nextStroke += strokeStep;
  }
  // Simulated guessers: a wrong word now and then, the right one once the turn is well on.
  for (int i = 0; i < kSeats; ++i) {
    Seat& s = t.seats[static_cast<size_t>(i)];
    if (!s.bot || i == t.drawer || s.guessed || now < s.nextGuess) continue;
    s.nextGuess = now + guessDelay;
    // One guess in three is right. A wrong one is the next word of the list, with the last
    // wrapping round to the first.
    const bool right = std::uniform_int_distribution<int>(0, 2)(random_) == 0;
    const auto& list = words();
    const std::string answer = right ? list[t.word].word : list[(t.word + 1) % list.size()].word;
    guess(world, t, i, answer);
    // A right guess may have ended the turn for everybody.
    if (t.phase != Phase::Drawing) return;
  }
}

// The handlers keep `this` and the world by reference, so both must outlive them.
void SandboxDraw::attach(GameWorld& world, SandboxTables& tables) {
  states_ = &tables;
  world.on("Oa", [this, &world](Player& p, const Json& body) {
    auto it = body.find("seat");
    if (it == body.end() || !it->is_string()) return world.sendTo(p, "Oa", Json{{"error", "没有这张桌子"}});
    join(world, p, it->get<std::string>());
  });
  world.on("Ob", [this, &world](Player& p, const Json& body) {
    int seat = 0;
    Table* t = tableOf(p.userId, &seat);
    // A missing action reads as 0 and is ignored like any value other than 1.
    if (!t || intOf(body, "action", 0) != 1) return;
    world.sendTo(p, "Ob", Json{{"money", 1000}});
    ready(world, *t, seat);
  });
  // The drawer's operations and points go to everybody else at the table.
  for (const char* code : {"Of", "Oh"})
    world.on(code, [this, &world, code](Player& p, const Json& body) {
      int seat = 0;
      Table* t = tableOf(p.userId, &seat);
      // The body is passed on unchanged, but only from the user whose turn it is to draw.
      if (t && t->phase == Phase::Drawing && seat == t->drawer) toTable(world, *t, code, body, p.userId);
    });
  world.on("Og", [this, &world](Player& p, const Json& body) {
    int seat = 0;
    Table* t = tableOf(p.userId, &seat);
    auto it = body.find("answer");
    if (t && it != body.end() && it->is_string()) guess(world, *t, seat, it->get<std::string>());
  });
  world.on("Op", [this, &world](Player& p, const Json&) {
    int seat = 0;
    if (Table* t = tableOf(p.userId, &seat)) leave(world, *t, seat);
  });
  world.onTick([this, &world](Clock::time_point now) {
    // Tables are erased only here, so a Table reference stays good throughout a message handler.
    // erase returns the next entry, which keeps the loop going.
    for (auto it = tables_.begin(); it != tables_.end();) {
      step(world, it->second, now);
      bool anyUser = false;
      for (const Seat& s : it->second.seats) anyUser = anyUser || (s.userId > 0 && !s.bot);
      it = anyUser ? std::next(it) : tables_.erase(it);
    }
  });
}

}  // namespace lumivale::sandbox
