/*
 * Runs each quiz table as a small state machine: Waiting until all seated are ready, then Asking
 * and Between in turn for each question, then Waiting again. Tables are keyed by scene and desk.
 * Player commands and the tick's step() meet in the same methods, so simulated players go through
 * ready() and answer() just as users do. The field due is shared by the phases and holds the next
 * time step() has to act. attach() wires the commands and must run first.
 */
#include "sandbox_quiz.h"

#include <algorithm>
#include <numeric>

namespace lumivale::sandbox {

namespace {

int32_t intOf(const Json& body, const char* key, int32_t fallback) {
  auto it = body.find(key);
  return it != body.end() && it->is_number_integer() ? it->get<int32_t>() : fallback;
}

// Drops the fraction: 1500 ms become 1.
int32_t seconds(std::chrono::milliseconds ms) { return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(ms).count()); }

constexpr const char* kBotNames[] = {"答题王小明", "答题王阿香", "答题王大伟", "答题王小丽", "答题王阿杰", "答题王小芸"};

}  // namespace

const std::vector<SandboxQuiz::Question>& SandboxQuiz::bank() {
  // Built once and never changed, so references to questions stay valid and tables can store plain
  // indices. The last number counts from 0: 2 in the first entry means the third option.
  static const std::vector<Question> questions{
      {"一年有几个季节？", {"两个", "三个", "四个", "五个"}, 2},
      {"中国的首都是哪座城市？", {"上海", "北京", "广州", "西安"}, 1},
      {"彩虹一共有几种颜色？", {"五种", "六种", "七种", "八种"}, 2},
      {"熊猫最爱吃什么？", {"竹子", "苹果", "鱼", "胡萝卜"}, 0},
      {"一星期有几天？", {"五天", "六天", "七天", "八天"}, 2},
      {"水在多少摄氏度结冰？", {"0度", "10度", "50度", "100度"}, 0},
      {"太阳从哪个方向升起？", {"西方", "南方", "北方", "东方"}, 3},
      {"一打鸡蛋是几个？", {"十个", "十二个", "十五个", "二十个"}, 1},
      {"地球上最大的海洋是？", {"大西洋", "印度洋", "太平洋", "北冰洋"}, 2},
      {"蜘蛛有几条腿？", {"六条", "八条", "十条", "四条"}, 1},
      {"春节是农历的哪一天？", {"正月初一", "正月十五", "五月初五", "八月十五"}, 0},
      {"长城位于哪个国家？", {"日本", "印度", "中国", "埃及"}, 2},
  };
  return questions;
}

// The index of the right option is left out; clients learn the answer from "xi" and "xw".
Json SandboxQuiz::questionBody(const Question& q) {
  return Json{{"question_item", q.text}, {"answer1", q.options[0]}, {"answer2", q.options[1]}, {"answer3", q.options[2]},
              {"answer4", q.options[3]}, {"question_desc", ""}};
}

// Searches all tables and skips simulated players. The seat is counted from 0 and written only
// when the user is found. The pointer survives the adding of other tables, since map nodes do not
// move.
SandboxQuiz::Table* SandboxQuiz::tableOf(int32_t userId, int32_t* seat) {
  for (auto& [key, t] : tables_)
    for (int32_t i = 0; i < kSeats; ++i)
      if (t.seats[static_cast<size_t>(i)].userId == userId && !t.seats[static_cast<size_t>(i)].bot) {
        if (seat) *seat = i;
        return &t;
      }
  return nullptr;
}

void SandboxQuiz::toTable(GameWorld& world, const Table& t, std::string_view cmd, const Json& body, int32_t exceptUser) {
  sendToSeated(world, t.seats, cmd, body, exceptUser);
}

void SandboxQuiz::status(GameWorld& world, const Table& t, int32_t action) {
  const int ready = readySeats(t.seats);
  // While waiting, the value is one more than the number of ready seats, so two ready give 3;
  // during a game it is 100.
  const int32_t value = t.phase == Phase::Waiting ? 1 + ready : 100;
  if (roomTables_) roomTables_->report(world, t.scene, t.desk, TableGame::Quiz, value, action);
}

Json SandboxQuiz::seatInfo(const Table& t, int32_t seat) const {
  const Seat& s = t.seats[static_cast<size_t>(seat)];
  // The score shown here is the total over games, not the current game's. A user without an entry
  // shows 0, and looking does not create one.
  const int32_t* total = totals_.find(s.userId);
  return Json{{"seat_id", seat + 1}, {"user_id", s.userId}, {"nickname", s.nickname}, {"score", total ? *total : 0},
              {"sex", s.sex}, {"is_ready", s.ready ? 1 : 0}};
}

void SandboxQuiz::join(GameWorld& world, Player& p, const std::string& seatText) {
  const std::string desk = deskOfSeat(seatText);
  if (desk.empty()) return world.sendTo(p, "xa", Json{{"error", "没有这张桌子"}});
  if (tableOf(p.userId)) return world.sendTo(p, "xa", Json{{"error", "您已经在桌上了"}});
  // The first visitor creates the table, so scene and desk are filled in here for status() and
  // step().
  Table& t = tables_[{p.scene, desk}];
  t.scene = p.scene;
  t.desk = desk;
  if (t.phase != Phase::Waiting) return world.sendTo(p, "xa", Json{{"error", "答题已经开始了"}});
  int32_t seat = -1;
  // Takes the lowest free seat; the condition on seat ends the loop at the first hit.
  for (int32_t i = 0; i < kSeats && seat < 0; ++i)
    if (t.seats[static_cast<size_t>(i)].userId == 0) seat = i;
  if (seat < 0) return world.sendTo(p, "xa", Json{{"error", "桌子已满"}});
  Seat& s = t.seats[static_cast<size_t>(seat)];
  // Clears whatever the previous occupant left, such as a ready flag or a score.
  s = Seat{};
  s.userId = p.userId;
  s.nickname = p.nickname.empty() ? "游客" + std::to_string(p.userId) : p.nickname;
  s.sex = p.sex;
  Json infos = Json::array();
  for (int32_t i = 0; i < kSeats; ++i)
    if (i != seat && t.seats[static_cast<size_t>(i)].userId > 0) infos.push_back(seatInfo(t, i));
  // The newcomer gets the others' details, and the others get the newcomer's below. Seats go out
  // counted from 1.
  world.sendTo(p, "xa", Json{{"seat_id", seat + 1}, {"score", totals_.at(p.userId)}, {"user_infos", infos}});
  Json arrived = seatInfo(t, seat);
  arrived.erase("is_ready");
  arrived["action"] = 1;
  toTable(world, t, "xc", arrived, p.userId);
  // Each arrival sets the timer anew: users sitting down at 0 s and 2 s bring the simulated
  // players at 5 s. A later arrival in the waiting phase brings up to two more if seats are free.
  t.botsPending = true;
  t.botsJoin = world.now() + joinDelay;
  status(world, t, 1);
}

void SandboxQuiz::leave(GameWorld& world, Table& t, int32_t seat) {
  Seat& s = t.seats[static_cast<size_t>(seat)];
  if (s.userId == 0) return;
  if (t.phase != Phase::Waiting && !s.bot) {
    // The seat must still be filled here, because finish() reads the leaver's nickname and score
    // from it. It is cleared only afterwards.
    finish(world, t, seat);
  } else {
    toTable(world, t, "xc", Json{{"seat_id", seat + 1}, {"user_id", s.userId}, {"action", 4}});
  }
  s = Seat{};
  bool humans = false;
  for (const Seat& other : t.seats) humans = humans || (other.userId > 0 && !other.bot);
  // Without a user the table starts over, which also removes the simulated players and any pending
  // arrival. Scene and desk are kept because status() needs them to report the desk.
  if (!humans) {
    Table fresh;
    fresh.scene = t.scene;
    fresh.desk = t.desk;
    t = std::move(fresh);
  }
  status(world, t, 4);
}

void SandboxQuiz::ready(GameWorld& world, Table& t, int32_t seat) {
  Seat& s = t.seats[static_cast<size_t>(seat)];
  if (t.phase != Phase::Waiting || s.userId == 0 || s.ready) return;
  s.ready = true;
  toTable(world, t, "xc", Json{{"seat_id", seat + 1}, {"user_id", s.userId}, {"action", 2}});
  // Reported before a possible start, so the room hears of the readiness first and of the game
  // after it.
  status(world, t, 2);
  int seated = 0;
  for (const Seat& x : t.seats) {
    if (x.userId == 0) continue;
    // One seated player who is not ready is enough to wait. A single ready player also waits,
    // since two are needed.
    if (!x.ready) return;
    ++seated;
  }
  if (seated >= 2) start(world, t);
}

void SandboxQuiz::start(GameWorld& world, Table& t) {
  t.phase = Phase::Asking;
  t.questions.resize(bank().size());
  // Shuffles the indices of the whole bank and keeps the first ten, so no question comes twice in
  // a game. With a smaller bank the game would be shorter.
  std::iota(t.questions.begin(), t.questions.end(), size_t{0});
  std::shuffle(t.questions.begin(), t.questions.end(), random_);
  t.questions.resize(std::min<size_t>(kQuestions, t.questions.size()));
  t.asked = 0;
  Json players = Json::array();
  for (int32_t i = 0; i < kSeats; ++i) {
    Seat& s = t.seats[static_cast<size_t>(i)];
    if (s.userId == 0) continue;
    s.score = 0;
    players.push_back(Json{{"seat_id", i + 1}, {"user_id", s.userId}, {"nickname", s.nickname}, {"score", totals_.at(s.userId)}, {"sex", s.sex}});
  }
  // Has to come before "xd" is built: it raises asked from 0 to 1, and current() reads entry asked
  // - 1. It sends nothing for the first question, which "xd" carries itself.
  ask(world, t, world.now());
  toTable(world, t, "xd", Json{{"user_infos", players}, {"game_time", seconds(questionTime)}, {"question_info", questionBody(current(t))}});
  status(world, t, 3);
}

void SandboxQuiz::ask(GameWorld& world, Table& t, Clock::time_point now) {
  ++t.asked;
  t.phase = Phase::Asking;
  t.due = now + questionTime;
  for (Seat& s : t.seats) {
    s.answered = false;
    if (s.bot) {
      const auto ms = botAnswerDelay.count();
      // With the default delay of 3000 ms the answer falls between 3 and 9 seconds after the
      // question.
      s.answerAt = now + std::chrono::milliseconds(ms + std::uniform_int_distribution<long long>(0, 2 * ms)(random_));
    }
  }
  if (t.asked > 1) toTable(world, t, "xn", Json{{"next_question", questionBody(current(t))}, {"game_time", seconds(questionTime)}});
}

void SandboxQuiz::answer(GameWorld& world, Table& t, int32_t seat, const std::string& text) {
  Seat& s = t.seats[static_cast<size_t>(seat)];
  // The first answer counts; later ones, and those sent between questions, are ignored.
  if (t.phase != Phase::Asking || s.userId == 0 || s.answered) return;
  s.answered = true;
  const Question& q = current(t);
  const std::string& right = q.options[static_cast<size_t>(q.right)];
  // Compares the option's full text, not its number, so a text matching no option is simply wrong.
  const bool correct = text == right;
  if (correct) s.score += kPoints;
  toTable(world, t, "xi",
          Json{{"seat_id", seat + 1}, {"user_id", s.userId}, {"is_true", correct ? 1 : 0}, {"current_score", s.score}, {"answer", right}});
  // The last outstanding answer closes the question at once. Callers looping over seats must
  // therefore check the phase again after each answer.
  for (const Seat& x : t.seats)
    if (x.userId > 0 && !x.answered) return;
  closeQuestion(world, t, world.now());
}

void SandboxQuiz::closeQuestion(GameWorld& world, Table& t, Clock::time_point now) {
  const Question& q = current(t);
  toTable(world, t, "xw", Json{{"answer", q.options[static_cast<size_t>(q.right)]}});
  t.phase = Phase::Between;
  t.due = now + pauseAfterQuestion;
}

// fled is the leaver's seat counted from 0, or -1 when the questions ran out.
void SandboxQuiz::finish(GameWorld& world, Table& t, int32_t fled) {
  Json stats = Json::array(), stay = Json::array();
  // Starting below 0 lets somebody win even when all scores are 0. Only a higher score replaces
  // the best, so a tie goes to the lowest seat.
  int32_t winner = 0, best = -1;
  for (int32_t i = 0; i < kSeats; ++i) {
    Seat& s = t.seats[static_cast<size_t>(i)];
    if (s.userId == 0) continue;
    // Someone who fled is listed with a score but gains nothing in the totals and cannot win.
    if (i != fled) {
      totals_.at(s.userId) += s.score;
      if (s.score > best) {
        best = s.score;
        winner = s.userId;
      }
    }
    stats.push_back(Json{{"user_id", s.userId}, {"seat_id", i + 1}, {"nickname", s.nickname}, {"score", s.score}});
  }
  t.phase = Phase::Waiting;
  // A second pass, because seatInfo() reads the totals that the first one has just raised.
  // Clearing the ready flags makes everybody confirm again before the next game.
  for (int32_t i = 0; i < kSeats; ++i) {
    Seat& s = t.seats[static_cast<size_t>(i)];
    s.ready = false;
    s.answered = false;
    if (s.userId > 0 && i != fled) stay.push_back(seatInfo(t, i));
  }
  Json end{{"kind", fled >= 0 ? 2 : 1}, {"leave_players", stay}, {"score_stat", stats}};
  if (fled >= 0) {
    end["seat_id"] = fled + 1;
    end["escape_nickname"] = t.seats[static_cast<size_t>(fled)].nickname;
  } else if (winner > 0) {
    end["winner"] = winner;
  }
  toTable(world, t, "xj", end);
  // The simulated players who stayed get ready again after this delay.
  t.due = world.now() + readyDelay;
  status(world, t, 5);
}

void SandboxQuiz::step(GameWorld& world, Table& t, Clock::time_point now) {
  for (int32_t i = 0; i < kSeats; ++i) {
    const Seat& s = t.seats[static_cast<size_t>(i)];
    if (s.userId == 0 || s.bot) continue;
    const Player* p = world.onlinePlayer(s.userId);
    // Losing the connection or going to another scene counts as leaving, and during a game as
    // fleeing.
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
      // Ids are not reused, but the six names go round: the seventh simulated player, 1920007, has
      // the first name again.
      const int32_t id = nextBot_++;
      s = Seat{};
      s.userId = id;
      s.bot = true;
      s.sex = id % 2;
      s.nickname = kBotNames[static_cast<size_t>(id - kFirstBotId) % std::size(kBotNames)];
      Json arrived = seatInfo(t, i);
      arrived.erase("is_ready");
      arrived["action"] = 1;
      toTable(world, t, "xc", arrived);
      status(world, t, 1);
      ++added;
    }
    t.due = now + readyDelay;
  }
  if (t.phase == Phase::Waiting) {
    if (now < t.due) return;
    for (int32_t i = 0; i < kSeats && t.phase == Phase::Waiting; ++i)
      if (t.seats[static_cast<size_t>(i)].bot) ready(world, t, i);
    t.due = now + readyDelay;
    return;
  }
  if (t.phase == Phase::Asking) {
    // The phase is checked on each turn because an answer may close the question, after which no
    // one else may answer it.
    for (int32_t i = 0; i < kSeats && t.phase == Phase::Asking; ++i) {
      Seat& s = t.seats[static_cast<size_t>(i)];
      if (!s.bot || s.answered || now < s.answerAt) continue;
      const Question& q = current(t);
      // Mostly right: two times in three.
      const bool right = std::uniform_int_distribution<int>(0, 2)(random_) > 0;
      // A wrong pick adds 1 to 3 to the right index, modulo 4, and so never lands on it: from 2 it
      // gives 3, 0 or 1.
      const int pick = right ? q.right : (q.right + 1 + std::uniform_int_distribution<int>(0, 2)(random_)) % 4;
      answer(world, t, i, q.options[static_cast<size_t>(pick)]);
    }
    if (t.phase == Phase::Asking && now >= t.due) closeQuestion(world, t, now);
    return;
  }
  if (t.phase == Phase::Between && now >= t.due) {
    // asked counts the questions already put, so reaching the list's size means the last one is
    // done.
    if (t.asked >= t.questions.size()) return finish(world, t, -1);
    ask(world, t, now);
  }
}

void SandboxQuiz::attach(GameWorld& world, SandboxTables& tables) {
  roomTables_ = &tables;
  world.on("xa", [this, &world](Player& p, const Json& body) {
    auto it = body.find("seat");
    if (it == body.end() || !it->is_string()) return world.sendTo(p, "xa", Json{{"error", "没有这张桌子"}});
    join(world, p, it->get<std::string>());
  });
  world.on("xb", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    // Only action 1 has an effect, and only for a user who sits at a table.
    if (Table* t = tableOf(p.userId, &seat); t && intOf(body, "action", 0) == 1) ready(world, *t, seat);
  });
  world.on("xf", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    Table* t = tableOf(p.userId, &seat);
    auto it = body.find("answer");
    if (t && it != body.end() && it->is_string()) answer(world, *t, seat, it->get<std::string>());
  });
  world.on("xp", [this, &world](Player& p, const Json&) {
    int32_t seat = 0;
    if (Table* t = tableOf(p.userId, &seat)) leave(world, *t, seat);
  });
  world.onTick([this, &world](Clock::time_point now) {
    stepTables(tables_, [&](Table& t) { step(world, t, now); });
  });
}

}  // namespace lumivale::sandbox
