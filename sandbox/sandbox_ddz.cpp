/*
 * Runs each card table as a small state machine that goes from Waiting through Bidding and Playing
 * back to Waiting. Users' messages and the tick end in the same ready, bid and play functions, so
 * simulated players and timed-out users pass the same checks as a user who acts. The last seat to
 * become ready triggers the deal, bid settles the landlord, and play or leave ends the game
 * through over. One deadline per table, `due`, says when step may act for whoever is to move. Bids
 * and plays that break the rules are dropped without a reply and leave the turn where it is.
 * Nothing here is locked, so it relies on a single thread.
 */
#include "sandbox_ddz.h"

#include <algorithm>

#include "games/ddz/ddz_cards_tool.h"

namespace lumivale::sandbox {

namespace {

using Codes = std::vector<int32_t>;

// An empty list gives an empty text; {31, 42} gives "31,42".
std::string joined(const Codes& codes) {
  std::string text;
  for (int32_t c : codes) {
    if (!text.empty()) text += ',';
    text += std::to_string(c);
  }
  return text;
}

// A card list from its text; nothing when an element is no card code.
std::optional<Codes> parsed(const std::string& text) {
  // For "31,42" the first pass cuts "31" and moves `at` to 3; the second finds no comma and takes
  // the rest. An empty text gives an empty list, which play treats as a pass. ",31" fails on its
  // empty first element, while "31," is read as {31}. The limit of four characters keeps std::stoi
  // within range.
  Codes codes;
  size_t at = 0;
  while (at < text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string element = text.substr(at, comma - at);
    if (element.empty() || element.size() > 4 || !std::all_of(element.begin(), element.end(), ::isdigit)) return std::nullopt;
    codes.push_back(std::stoi(element));
    at = comma + 1;
  }
  return codes;
}

// A missing key, a text or a fractional number gives the fallback, so callers choose one that
// their own range check rejects.
int32_t intOf(const Json& body, const char* key, int32_t fallback) {
  auto it = body.find(key);
  return it != body.end() && it->is_number_integer() ? it->get<int32_t>() : fallback;
}

// The last digit is the suit: 103 gives rank 10, and the joker 181 gives 18.
int rankOf(int32_t code) { return code / 10; }

// Takes `count` cards of `rank` out of `pool` into `out`.
bool take(Codes& pool, int rank, int count, Codes& out) {
  // When it fails, the cards found so far have already moved from `pool` to `out`, so callers must
  // work on copies they can throw away.
  for (auto it = pool.begin(); it != pool.end() && count > 0;) {
    if (rankOf(*it) == rank) {
      out.push_back(*it);
      it = pool.erase(it);
      --count;
    } else {
      ++it;
    }
  }
  return count == 0;
}

constexpr const char* kBotNames[] = {"电脑阿牛", "电脑小芳", "电脑老王", "电脑阿珍", "电脑大壮", "电脑小美"};

}  // namespace

std::vector<int32_t> SandboxDdz::deck() {
  Codes d;
  for (int rank : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17})
    for (int suit = 1; suit <= 4; ++suit) d.push_back(rank * 10 + suit);
  d.push_back(181);
  d.push_back(191);
  return d;
}

// Builds candidates of the same kind and size as `standing`, from the lowest rank upwards, and
// returns the first that the hand rules accept as higher. Since the kind is kept, a bomb is
// offered against a bomb but not against a single or a straight. Nothing is returned for a rocket
// or for cards that form no hand.
std::optional<std::vector<int32_t>> SandboxDdz::smallestBeating(const std::vector<int32_t>& hand,
                                                                const std::vector<int32_t>& standing) {
  const Codes standingRanks = DDZCardsTool::arrayChangeArray(standing);
  const int32_t type = DDZCardsTool::getCardsType(standingRanks);
  if (type == DDZCardsTool::_TYPE_NOT_EXIST || type == DDZCardsTool::_TYPE_ROCKET) return std::nullopt;
  std::map<int, int> counts;
  for (int32_t c : hand) ++counts[rankOf(c)];
  const size_t n = standing.size();
  // Ranks that have at least `k` cards, ascending.
  auto with = [&](int k) {
    std::vector<int> ranks;
    for (auto [rank, count] : counts)
      if (count >= k) ranks.push_back(rank);
    return ranks;
  };
  // Tries shapes made of `runLength` consecutive ranks of `per` cards, lowest first, plus wings.
  auto tryShapes = [&](int per, int runLength, int wingCount, int wingSize) -> std::optional<Codes> {
    // For a standing straight 3 to 7 the call is (1, 5, 0, 0): starting at 3 yields an equal
    // straight, which does not beat it, so 4 to 8 is tried next if the hand has it.
    for (int low : with(per)) {
      // Each starting rank begins again with the whole hand, because a failed attempt leaves
      // `pool` and `out` half changed.
      Codes pool = hand, out;
      bool ok = true;
      for (int r = low; r < low + runLength && ok; ++r) ok = take(pool, r, per, out);
      if (!ok) continue;
      for (int w = 0; w < wingCount && ok; ++w) {
        // Recounted for each wing, as the previous one has used up cards. Ranks of the run are
        // skipped: with 3, 7, 7, 7, 7 and a single wing, the run takes three sevens and the wing
        // is the 3, not the fourth seven. A single wing may break up a pair.
        std::map<int, int> left;
        for (int32_t c : pool) ++left[rankOf(c)];
        bool found = false;
        for (auto [rank, count] : left)
          if (count >= wingSize && (rank < low || rank >= low + runLength)) {
            found = take(pool, rank, wingSize, out);
            break;
          }
        ok = found;
      }
      if (!ok || out.size() != n) continue;
      // The shape alone proves nothing, so the hand rules classify the candidate and compare it;
      // they have the final word on what counts as a run and what is higher.
      const Codes ranks = DDZCardsTool::arrayChangeArray(out);
      const int32_t t = DDZCardsTool::getCardsType(ranks);
      if (t != DDZCardsTool::_TYPE_NOT_EXIST && DDZCardsTool::compareCards(t, ranks, type, standingRanks) > 0) return out;
    }
    return std::nullopt;
  };
  switch (type) {
    case DDZCardsTool::_TYPE_SINGLE: return tryShapes(1, 1, 0, 0);
    case DDZCardsTool::_TYPE_DOUBLE: return tryShapes(2, 1, 0, 0);
    case DDZCardsTool::_TYPE_THREE: return tryShapes(3, 1, 0, 0);
    case DDZCardsTool::_TYPE_THREE_SINGLE: return tryShapes(3, 1, 1, 1);
    case DDZCardsTool::_TYPE_THREE_DOUBLE: return tryShapes(3, 1, 1, 2);
    case DDZCardsTool::_TYPE_CONNECT_SINGLE: return tryShapes(1, static_cast<int>(n), 0, 0);
    case DDZCardsTool::_TYPE_CONNECT_DOUBLE: return tryShapes(2, static_cast<int>(n / 2), 0, 0);
    case DDZCardsTool::_TYPE_CONNECT_THREE: return tryShapes(3, static_cast<int>(n / 3), 0, 0);
    // Each triple brings one single, four cards in all: 8 standing cards mean 2 triples and 2
    // wings, 6 + 2 cards.
    case DDZCardsTool::_TYPE_CONNECT_THREE_SINGLE: return tryShapes(3, static_cast<int>(n / 4), static_cast<int>(n / 4), 1);
    // Here each triple brings a pair, five cards in all: 10 standing cards mean 2 triples and 2
    // pairs, 6 + 4 cards.
    case DDZCardsTool::_TYPE_CONNECT_THREE_DOUBLE: return tryShapes(3, static_cast<int>(n / 5), static_cast<int>(n / 5), 2);
    case DDZCardsTool::_TYPE_BOMB: return tryShapes(4, 1, 0, 0);
    // A kind without a case above gets no answer, and the simulated player passes.
    default: return std::nullopt;
  }
}

// Finds the one table where the user sits; join refuses a second, so the first match is enough.
// Simulated players are not matched. `seat` is written only on success. The pointer stays valid
// while tables are added, because std::map does not move its elements.
SandboxDdz::Table* SandboxDdz::tableOf(int32_t userId, int32_t* seat) {
  for (auto& [key, t] : tables_)
    for (int32_t i = 0; i < 3; ++i)
      if (t.seats[static_cast<size_t>(i)].userId == userId && !t.seats[static_cast<size_t>(i)].bot) {
        if (seat) *seat = i;
        return &t;
      }
  return nullptr;
}

Clock::duration SandboxDdz::botWait(Clock::duration base) {
  // Up to twice the base, so that the simulated players do not act like clockwork.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(base).count();
  return base + std::chrono::milliseconds(std::uniform_int_distribution<long long>(0, ms)(random_));
}

// Free seats, simulated players and users who are offline are skipped. All receive the same body,
// so anything private, such as a hand, has to be sent seat by seat instead.
void SandboxDdz::toTable(GameWorld& world, const Table& t, std::string_view cmd, const Json& body) {
  for (const Seat& s : t.seats)
    if (s.userId > 0 && !s.bot)
      if (Player* p = world.onlinePlayer(s.userId)) world.sendTo(*p, cmd, body);
}

void SandboxDdz::status(GameWorld& world, const Table& t, int32_t action) {
  Json users = Json::array();
  int ready = 0;
  for (const Seat& s : t.seats)
    if (s.userId > 0) {
      users.push_back(s.userId);
      ready += s.ready ? 1 : 0;
    }
  // While waiting the value is one more than the number of ready seats, so two ready seats give 3;
  // during a game it is 100.
  const int32_t value = t.phase == Phase::Waiting ? 1 + ready : 100;
  if (roomTables_) roomTables_->report(world, t.scene, t.desk, TableGame::Ddz, value, action, Json{{"users", users}});
}

Json SandboxDdz::userInfo(const Table& t, int32_t seat) const {
  const Seat& s = t.seats[static_cast<size_t>(seat)];
  // Looked up with find so that showing a player creates no record. Whoever has none, simulated
  // players included, appears with the defaults, such as 1000 money.
  Record r;
  if (const Record* kept = records_.find(s.userId)) r = *kept;
  return Json{{"user_id", s.userId},         {"nickname", s.nickname}, {"score", r.score},       {"role", 0},
              {"money", r.money},            {"total_count", r.total}, {"escape_count", r.escapes},
              {"be_escaped_count", 0},       {"win_count", r.wins},    {"is_ready", s.ready ? 1 : 0},
              {"seat_id", seat + 1}};
}

void SandboxDdz::join(GameWorld& world, Player& p, const std::string& seatText) {
  const std::string desk = deskOfSeat(seatText);
  if (desk.empty()) return world.sendTo(p, "ka", Json{{"error", "没有这张牌桌"}});
  if (tableOf(p.userId)) return world.sendTo(p, "ka", Json{{"error", "您已经在牌桌上了"}});
  // Creates the table on first use, which is why scene and desk are filled in right after.
  Table& t = tables_[{p.scene, desk}];
  t.scene = p.scene;
  t.desk = desk;
  int32_t seat = -1;
  for (int32_t i = 0; i < 3 && seat < 0; ++i)
    if (t.seats[static_cast<size_t>(i)].userId == 0) seat = i;
  // Simulated players give way only between games. During one, a full table stays full, since
  // taking a seat away would break the hands and the turn order.
  if (seat < 0 && t.phase == Phase::Waiting)
    for (int32_t i = 0; i < 3 && seat < 0; ++i)
      if (t.seats[static_cast<size_t>(i)].bot) {
        // A simulated player makes room for a user.
        leave(world, t, i);
        seat = i;
      }
  if (seat < 0) return world.sendTo(p, "ka", Json{{"error", "牌桌已满"}});
  bool humans = false;
  // Counted before the newcomer is seated, so that `first` can tell whether a user was here
  // already.
  for (const Seat& s : t.seats) humans = humans || (s.userId > 0 && !s.bot);
  Seat& s = t.seats[static_cast<size_t>(seat)];
  s = Seat{};
  s.userId = p.userId;
  s.nickname = p.nickname.empty() ? "游客" + std::to_string(p.userId) : p.nickname;
  const bool first = !humans && t.base == 0;
  if (first) t.firstUser = p.userId;
  Record& r = records_.at(p.userId);
  Json infos = Json::array();
  for (int32_t i = 0; i < 3; ++i)
    if (i != seat && t.seats[static_cast<size_t>(i)].userId > 0) infos.push_back(userInfo(t, i));
  Json reply{{"first", first ? 1 : 0}, {"player_status", 0}, {"score", r.score}, {"money", r.money},
             {"total_count", r.total}, {"escape_count", r.escapes}, {"be_escaped_count", 0}, {"win_count", r.wins},
             {"seat_id", seat + 1}};
  if (t.base > 0) reply["fan"] = t.base;
  reply["user_infos"] = infos;
  world.sendTo(p, "ka", reply);
  Json arrived = userInfo(t, seat);
  arrived["action"] = 1;
  for (const Seat& other : t.seats)
    if (other.userId > 0 && !other.bot && other.userId != p.userId)
      if (Player* o = world.onlinePlayer(other.userId)) world.sendTo(*o, "kc", arrived);
  // Each arrival restarts the wait, so the free seats are filled joinDelay after the latest user
  // sat down.
  t.botsPending = true;
  t.botsJoin = world.now() + joinDelay;
  status(world, t, 1);
}

void SandboxDdz::leave(GameWorld& world, Table& t, int32_t seat) {
  Seat& s = t.seats[static_cast<size_t>(seat)];
  if (s.userId == 0) return;
  // Has to run while the seat is still filled: over charges the fleeing user's record and puts the
  // nickname into the result. It also returns the table to Waiting, so a seat is not emptied in
  // the middle of a game.
  if (t.phase != Phase::Waiting && !s.bot) over(world, t, -1, seat);
  const int32_t userId = s.userId;
  s = Seat{};
  toTable(world, t, "kc", Json{{"user_id", userId}, {"action", 4}, {"seat_id", seat + 1}});
  // A base of 0 blocks every deal and only the chooser may set it, so without this fallback the
  // users who remain could not start a game.
  if (t.firstUser == userId && t.base == 0) t.base = 1;  // the chooser left without choosing
  bool humans = false;
  for (const Seat& other : t.seats) humans = humans || (other.userId > 0 && !other.bot);
  status(world, t, 4);
  if (!humans) {
    // Nobody is left to play with the simulated players: the table is cleared.
    for (Seat& other : t.seats) other = Seat{};
    // Replaced in place rather than erased from tables_, so references held by callers stay valid.
    // The base returns to 0, and the next user to sit chooses it again.
    Table fresh;
    fresh.scene = t.scene;
    fresh.desk = t.desk;
    t = std::move(fresh);
    status(world, t, 4);
  }
}

void SandboxDdz::ready(GameWorld& world, Table& t, int32_t seat) {
  Seat& s = t.seats[static_cast<size_t>(seat)];
  // Repeated calls have no effect, and step relies on that when it calls this for simulated
  // players on successive ticks.
  if (t.phase != Phase::Waiting || s.userId == 0 || s.ready) return;
  s.ready = true;
  toTable(world, t, "kc", Json{{"user_id", s.userId}, {"action", 2}, {"seat_id", seat + 1}});
  status(world, t, 2);
  startIfReady(world, t);
}

void SandboxDdz::startIfReady(GameWorld& world, Table& t) {
  // A base of 0 means that the chooser has not settled it yet.
  if (t.phase != Phase::Waiting || t.base <= 0) return;
  for (const Seat& s : t.seats)
    if (s.userId == 0 || !s.ready) return;
  deal(world, t);
}

void SandboxDdz::deal(GameWorld& world, Table& t) {
  Codes cards = deck();
  std::shuffle(cards.begin(), cards.end(), random_);
  Codes hands[3];
  std::array<int32_t, 3> bottom{};
  DDZCardsTool::deal(cards, hands[0], hands[1], hands[2], bottom);
  for (int i = 0; i < 3; ++i) {
    // Kept ascending because step plays hand.front() as the lowest card.
    std::sort(hands[i].begin(), hands[i].end());
    Seat& s = t.seats[static_cast<size_t>(i)];
    s.hand = hands[i];
    s.bid = false;
    if (!s.bot)
      if (Player* p = world.onlinePlayer(s.userId)) world.sendTo(*p, "kg", Json{{"kind", 1}, {"cards", joined(s.hand)}});
  }
  // bid also comes here for a new deal when nobody bid, so everything left from the previous round
  // is reset, not just what a finished game leaves behind.
  t.bottom.assign(bottom.begin(), bottom.end());
  t.phase = Phase::Bidding;
  t.bestBid = 0;
  t.bestSeat = -1;
  t.landlord = -1;
  t.multiple = 1;
  t.standing.clear();
  t.standingSeat = -1;
  t.turn = std::uniform_int_distribution<int32_t>(0, 2)(random_);
  const Seat& first = t.seats[static_cast<size_t>(t.turn)];
  toTable(world, t, "kd", Json{{"kind", 1}, {"seat_id", t.turn + 1}, {"user_id", first.userId}});
  // Simulated players get a short random wait, users their full turn limit; once it has passed,
  // step moves for either of them.
  t.due = world.now() + (first.bot ? botWait(actDelay) : Clock::duration(userTurnLimit));
  status(world, t, 3);
}

void SandboxDdz::bid(GameWorld& world, Table& t, int32_t seat, int32_t point) {
  if (t.phase != Phase::Bidding || seat != t.turn) return;
  // -1 is a pass. Otherwise the bid must exceed the best so far: after a 2, only 3 or a pass is
  // accepted. A point of 0, the fallback for a missing field, is refused.
  if (point != -1 && (point < 1 || point > 3 || point <= t.bestBid)) return;
  Seat& s = t.seats[static_cast<size_t>(seat)];
  s.bid = true;
  toTable(world, t, "kf", Json{{"seat_id", seat + 1}, {"point", point}, {"user_id", s.userId}});
  if (point > 0) {
    t.bestBid = point;
    t.bestSeat = seat;
  }
  const bool allBid = std::all_of(t.seats.begin(), t.seats.end(), [](const Seat& x) { return x.bid; });
  // Each seat bids once at most, and a 3 ends the round at once because nothing can top it. After
  // 1, pass, 2 the third bidder becomes landlord with a multiple of 2.
  if (point != 3 && !allBid) {
    t.turn = next(seat);
    const Seat& n = t.seats[static_cast<size_t>(t.turn)];
    toTable(world, t, "kx", Json{{"next_seatid", t.turn + 1}, {"point", t.bestBid}, {"user_id", n.userId}});
    t.due = world.now() + (n.bot ? botWait(actDelay) : Clock::duration(userTurnLimit));
    return;
  }
  if (t.bestSeat < 0) return deal(world, t);  // nobody bid: a new deal
  t.landlord = t.bestSeat;
  t.multiple = t.bestBid;
  Seat& lord = t.seats[static_cast<size_t>(t.landlord)];
  lord.hand.insert(lord.hand.end(), t.bottom.begin(), t.bottom.end());
  // The bottom cards were appended at the end, so the 20 cards are sorted again to keep the lowest
  // in front.
  std::sort(lord.hand.begin(), lord.hand.end());
  for (const Seat& x : t.seats)
    if (x.userId > 0 && !x.bot)
      if (Player* p = world.onlinePlayer(x.userId))
        world.sendTo(*p, "ki",
                     Json{{"kind", 2}, {"cards", joined(t.bottom)}, {"seat_id", t.landlord + 1}, {"laird_seat", t.landlord + 1},
                          {"laird_userid", lord.userId}, {"pre_seat_id", 0}, {"next_seat_id", t.landlord + 1},
                          {"next_user_id", lord.userId}, {"user_id", lord.userId},
                          // Only the landlord is told his whole hand.
                          {"player_card", x.userId == lord.userId ? joined(lord.hand) : std::string()}});
  t.phase = Phase::Playing;
  t.turn = t.landlord;
  toTable(world, t, "kd", Json{{"kind", 2}, {"seat_id", t.turn + 1}, {"user_id", lord.userId}});
  t.due = world.now() + (lord.bot ? botWait(actDelay) : Clock::duration(userTurnLimit));
}

void SandboxDdz::play(GameWorld& world, Table& t, int32_t seat, const std::vector<int32_t>& cards) {
  if (t.phase != Phase::Playing || seat != t.turn) return;
  Seat& s = t.seats[static_cast<size_t>(seat)];
  // Passing does not change standingSeat. If seat 0 plays and seats 1 and 2 pass, the turn returns
  // to seat 0, which equals standingSeat, and it may lead with anything.
  const bool free = t.standingSeat < 0 || t.standingSeat == seat;
  const int32_t nextSeat = next(seat);
  const Seat& n = t.seats[static_cast<size_t>(nextSeat)];
  if (cards.empty()) {
    if (free) return;  // the one who leads cannot pass
    t.turn = nextSeat;
    toTable(world, t, "ki",
            Json{{"kind", 1}, {"cards", ""}, {"seat_id", seat + 1}, {"pre_seat_id", t.standingSeat + 1}, {"next_seat_id", nextSeat + 1},
                 {"next_user_id", n.userId}, {"user_id", s.userId}});
    t.due = world.now() + (n.bot ? botWait(actDelay) : Clock::duration(userTurnLimit));
    return;
  }
  // Cards are removed from a copy, so a rejected play leaves the hand whole. Removing them one by
  // one also catches a code sent twice: the second copy is no longer found.
  Codes pool = s.hand;
  for (int32_t c : cards) {
    auto it = std::find(pool.begin(), pool.end(), c);
    if (it == pool.end()) return;  // not held
    pool.erase(it);
  }
  const Codes ranks = DDZCardsTool::arrayChangeArray(cards);
  const int32_t type = DDZCardsTool::getCardsType(ranks);
  if (type == DDZCardsTool::_TYPE_NOT_EXIST) return;
  if (!free) {
    const Codes standing = DDZCardsTool::arrayChangeArray(t.standing);
    // An equal hand is not enough; the new one must compare higher than the standing one.
    if (DDZCardsTool::compareCards(type, ranks, DDZCardsTool::getCardsType(standing), standing) <= 0) return;
  }
  s.hand = pool;
  // Doubled before the empty hand is checked below, so a bomb played as the last cards still
  // counts in the score.
  if (type == DDZCardsTool::_TYPE_BOMB || type == DDZCardsTool::_TYPE_ROCKET) t.multiple *= 2;
  t.standing = cards;
  t.standingSeat = seat;
  t.turn = nextSeat;
  for (const Seat& x : t.seats)
    if (x.userId > 0 && !x.bot)
      if (Player* p = world.onlinePlayer(x.userId)) {
        // The others learn how many cards are left, not which.
        const std::string kept = x.userId == s.userId ? joined(s.hand) : joined(Codes(s.hand.size(), 0));
        // Sent seat by seat because remind_card differs: the player gets the codes that remain,
        // the others one zero per card, such as "0,0,0" for three.
        world.sendTo(*p, "ki",
                     Json{{"kind", 1}, {"cards", joined(cards)}, {"seat_id", seat + 1}, {"pre_seat_id", seat + 1},
                          {"next_seat_id", nextSeat + 1}, {"next_user_id", n.userId}, {"user_id", s.userId},
                          {"remind_card", kept}});
      }
  // Comes after the messages, so users see the final cards before the result. Returning here also
  // keeps the deadline that over has set.
  if (s.hand.empty()) return over(world, t, seat, -1);
  t.due = world.now() + (n.bot ? botWait(actDelay) : Clock::duration(userTurnLimit));
}

// Either `winner` is a seat and `fled` is -1, or the reverse. With base 5, a bid of 3 and one
// bomb, the unit is 5 × 6 = 30: a winning landlord gets 60 and the other two lose 30 each. A user
// who flees loses 60 whatever his role, and the others gain 30 each. The scores add up to zero in
// both cases.
void SandboxDdz::over(GameWorld& world, Table& t, int32_t winner, int32_t fled) {
  const int32_t unit = std::max(1, t.base) * std::max(1, t.multiple);
  Json stats = Json::array();
  for (int32_t i = 0; i < 3; ++i) {
    Seat& s = t.seats[static_cast<size_t>(i)];
    if (s.userId == 0) continue;
    int32_t score = 0;
    bool won = false;
    if (fled >= 0) {
      won = i != fled;
      score = won ? unit : -2 * unit;
    } else {
      // The two players against the landlord share their result: whichever of them empties his
      // hand first, both win.
      const bool lordWon = winner == t.landlord;
      won = (i == t.landlord) == lordWon;
      score = (i == t.landlord ? 2 * unit : unit) * (won ? 1 : -1);
    }
    const int32_t money = score * 10, exp = won ? 10 : 5;
    // Simulated players get a new id whenever they arrive, so records for them would only push
    // users' records out of the bounded table.
    if (!s.bot) {
      Record& r = records_.at(s.userId);
      r.score += score;
      r.money += money;
      r.total += 1;
      r.wins += won ? 1 : 0;
      r.escapes += i == fled ? 1 : 0;
    }
    if (onResult) onResult(s.userId, s.nickname, score, won);
    stats.push_back(Json{{"user_id", s.userId}, {"seat_id", i + 1}, {"nickname", s.nickname}, {"score", score},
                         {"money", money}, {"exp", exp}, {"addMoney", 0}, {"win", won ? 1 : 0}});
  }
  const std::string fledName = fled >= 0 ? t.seats[static_cast<size_t>(fled)].nickname : std::string();
  toTable(world, t, "kj", Json{{"kind", fled >= 0 ? 2 : 1}, {"nickname", fledName}, {"score_stat", stats}});
  // The players and the base stay for another game; just the readiness, the hands and the play are
  // cleared. deal resets the bids, the landlord and the multiple.
  t.phase = Phase::Waiting;
  for (Seat& s : t.seats) {
    s.ready = false;
    s.hand.clear();
    s.bid = false;
  }
  t.standing.clear();
  t.standingSeat = -1;
  // Gives simulated players a pause before they report ready for the next game.
  t.due = world.now() + botWait(readyDelay);
  status(world, t, 5);
}

void SandboxDdz::step(GameWorld& world, Table& t, Clock::time_point now) {
  // Departures come first, because leave can end the game or clear the table, and the steps below
  // must see the phase that results.
  for (int32_t i = 0; i < 3; ++i) {
    const Seat& s = t.seats[static_cast<size_t>(i)];
    if (s.userId == 0 || s.bot) continue;
    const Player* p = world.onlinePlayer(s.userId);
    // A user gone from the game or the scene has left the table.
    if (!p || !p->inScene || p->scene != t.scene) leave(world, t, i);
  }
  if (t.phase == Phase::Waiting && t.botsPending && now >= t.botsJoin) {
    t.botsPending = false;
    bool humans = false;
    for (const Seat& s : t.seats) humans = humans || (s.userId > 0 && !s.bot);
    if (!humans) return;
    for (int32_t i = 0; i < 3; ++i) {
      Seat& s = t.seats[static_cast<size_t>(i)];
      if (s.userId != 0) continue;
      const int32_t id = nextBot_++;
      s = Seat{};
      s.userId = id;
      s.bot = true;
      // Ids count up from kFirstBotId, so 1900001 takes the first name and, with six names,
      // 1900007 takes it again.
      s.nickname = kBotNames[static_cast<size_t>(id - kFirstBotId) % std::size(kBotNames)];
      Json arrived = userInfo(t, i);
      arrived["action"] = 1;
      toTable(world, t, "kc", arrived);
      status(world, t, 1);
    }
    t.due = now + botWait(readyDelay);
  }
  if (now < t.due) return;
  if (t.phase == Phase::Waiting) {
    // Runs on every tick once the wait is over. If one of these calls completes the table, the
    // deal changes the phase and the remaining calls do nothing.
    for (int32_t i = 0; i < 3; ++i)
      if (t.seats[static_cast<size_t>(i)].bot) ready(world, t, i);
    return;
  }
  Seat& s = t.seats[static_cast<size_t>(t.turn)];
  if (t.phase == Phase::Bidding) {
    // The default is a pass, which is what a user out of time gets. A simulated player passes in
    // 45 of 100 cases and otherwise picks evenly among the higher bids: 2 or 3 after a 1. The test
    // for less than 3 keeps that range from being empty.
    int32_t point = -1;
    if (s.bot && t.bestBid < 3 && std::uniform_int_distribution<int>(0, 99)(random_) >= 45)
      point = std::uniform_int_distribution<int32_t>(t.bestBid + 1, 3)(random_);
    return bid(world, t, t.turn, point);
  }
  const bool free = t.standingSeat < 0 || t.standingSeat == t.turn;
  // A leader may not pass, so the lowest card is played, for a user out of time as well. The hand
  // cannot be empty here, since play ends the game with the last card.
  if (free) return play(world, t, t.turn, Codes{s.hand.front()});
  if (s.bot)
    if (auto beating = smallestBeating(s.hand, t.standing)) return play(world, t, t.turn, *beating);
  // Reached by a user out of time and by a simulated player without a higher hand: both pass.
  play(world, t, t.turn, {});
}

// The handlers keep `this` and, where they need it, a reference to `world`, so both must outlive
// them. Until this has run, status reports nothing to the room.
void SandboxDdz::attach(GameWorld& world, SandboxTables& tables) {
  roomTables_ = &tables;
  world.on("ka", [this, &world](Player& p, const Json& body) {
    auto it = body.find("seat");
    if (it == body.end() || !it->is_string()) return world.sendTo(p, "ka", Json{{"error", "没有这张牌桌"}});
    join(world, p, it->get<std::string>());
  });
  world.on("kD", [this](Player& p, const Json& body) {
    Table* t = tableOf(p.userId);
    const int32_t fan = intOf(body, "fan", 0);
    // The base can be set once, by the chooser alone, within 1 to 100. Anything else is ignored
    // without a reply.
    if (!t || t->firstUser != p.userId || t->base != 0 || fan < 1 || fan > 100) return;
    t->base = fan;
  });
  world.on("kb", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    Table* t = tableOf(p.userId, &seat);
    if (!t || intOf(body, "action", 0) != 1) return;
    ready(world, *t, seat);
  });
  world.on("ke", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    if (Table* t = tableOf(p.userId, &seat)) bid(world, *t, seat, intOf(body, "point", 0));
  });
  world.on("kh", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    Table* t = tableOf(p.userId, &seat);
    if (!t) return;
    auto it = body.find("cards");
    // Missing cards count as an empty text and so as a pass, whereas a text that cannot be parsed
    // is dropped and the turn stays with the user.
    const std::string text = it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
    if (auto cards = parsed(text)) play(world, *t, seat, *cards);
  });
  world.on("km", [this, &world](Player& p, const Json& body) {
    const int32_t chat = intOf(body, "chat_type", 0);
    // Only the numbers 1 to 7 are relayed, and the sender gets the message back along with the
    // others.
    if (Table* t = tableOf(p.userId); t && chat >= 1 && chat <= 7)
      toTable(world, *t, "km", Json{{"user_id", p.userId}, {"chat_type", chat}});
  });
  world.on("kp", [this, &world](Player& p, const Json&) {
    int32_t seat = 0;
    if (Table* t = tableOf(p.userId, &seat)) leave(world, *t, seat);
  });
  // All tables of one tick are stepped with the same time.
  world.onTick([this, &world](Clock::time_point now) {
    stepTables(tables_, [&](Table& t) { step(world, t, now); });
  });
}

}  // namespace lumivale::sandbox
