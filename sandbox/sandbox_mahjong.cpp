/*
 * Runs mahjong tables for users and simulated players over the game socket. A table goes from
 * waiting through dealing into a cycle of turns and claims, until finish() settles the hand and
 * returns it to waiting. Socket handlers and the world's tick drive the same methods: a handler
 * acts on a user's message, while step() plays the simulated seats and acts for users whose time
 * is up. The phase, the seat in turn, the mustDraw flag and the due time decide which action is
 * accepted, so a method that changes one of them usually has to set the others too. Seats count
 * from 0 here and from 1 in the messages.
 */
#include "sandbox_mahjong.h"

#include <algorithm>

namespace lumivale::sandbox {

namespace {

using Tiles = SandboxMahjong::Tiles;

// Tiles 11, 12 and 41 become "11,12,41"; no tiles give an empty text.
std::string joined(const Tiles& tiles) {
  std::string text;
  for (int32_t t : tiles) {
    if (!text.empty()) text += ',';
    text += std::to_string(t);
  }
  return text;
}

// The fallback also stands in for a value of another type, so a malformed message cannot throw
// here.
int32_t intOf(const Json& body, const char* key, int32_t fallback) {
  auto it = body.find(key);
  return it != body.end() && it->is_number_integer() ? it->get<int32_t>() : fallback;
}

// Tiles 41 to 47, which form triples but no runs; the three suits lie below, at 11 to 39.
bool honour(int32_t tile) { return tile >= 41; }

size_t countOf(const Tiles& hand, int32_t tile) { return static_cast<size_t>(std::count(hand.begin(), hand.end(), tile)); }

// Takes `n` copies of `tile` out of the hand; false (the hand untouched) when it holds fewer.
bool takeOut(Tiles& hand, int32_t tile, size_t n) {
  // Checked before anything is removed, so the find below always hits; erasing the end iterator
  // would be undefined.
  if (countOf(hand, tile) < n) return false;
  for (size_t k = 0; k < n; ++k) hand.erase(std::find(hand.begin(), hand.end(), tile));
  return true;
}

// Sets of a sorted count table: every tile used in runs or triples.
bool allSets(std::map<int32_t, int>& counts) {
  // The lowest tile left can only belong to a triple or to a run that starts with it, so these two
  // tries cover every case. With 11 11 12 12 13 13 the run 11 12 13 is taken twice and nothing
  // remains. Each try puts its tiles back before returning, so the caller's table is unchanged.
  auto it = std::find_if(counts.begin(), counts.end(), [](const auto& c) { return c.second > 0; });
  if (it == counts.end()) return true;
  const int32_t tile = it->first;
  if (it->second >= 3) {
    it->second -= 3;
    const bool ok = allSets(counts);
    it->second += 3;
    if (ok) return true;
  }
  // A run cannot start above 7: from 28 it would need 30, which is no tile.
  if (!honour(tile) && tile % 10 <= 7) {
    // Looked up with find so that no entry is added to the table for a tile the hand lacks.
    auto second = counts.find(tile + 1), third = counts.find(tile + 2);
    if (second != counts.end() && third != counts.end() && second->second > 0 && third->second > 0) {
      --it->second;
      --second->second;
      --third->second;
      const bool ok = allSets(counts);
      ++it->second;
      ++second->second;
      ++third->second;
      if (ok) return true;
    }
  }
  return false;
}

constexpr const char* kBotNames[] = {"电脑东风", "电脑南风", "电脑西风", "电脑北风", "电脑红中", "电脑白板"};

}  // namespace

// Four of each tile: 27 suit tiles and 7 honours make 136. The tens digit is the suit and the
// units digit the number, so 23 is the 3 of the second suit. The order is fixed; start() shuffles.
Tiles SandboxMahjong::wall() {
  Tiles tiles;
  for (int suit = 1; suit <= 3; ++suit)
    for (int n = 1; n <= 9; ++n)
      for (int k = 0; k < 4; ++k) tiles.push_back(suit * 10 + n);
  for (int32_t h = 41; h <= 47; ++h)
    for (int k = 0; k < 4; ++k) tiles.push_back(h);
  return tiles;
}

bool SandboxMahjong::complete(const Tiles& tiles, size_t melds) {
  // Four sets and a pair make 14. A meld counts as three tiles even when it is a kong, whose
  // fourth tile was made up for by an extra draw; with two melds the hand must therefore hold 8.
  if (tiles.size() + 3 * melds != 14) return false;
  std::map<int32_t, int> counts;
  for (int32_t t : tiles) ++counts[t];
  // Tries each tile held at least twice as the pair and asks whether the rest splits into sets.
  // The count is restored so that the next try sees the whole hand.
  for (auto& [pair, n] : counts) {
    if (n < 2) continue;
    n -= 2;
    const bool ok = allSets(counts);
    n += 2;
    if (ok) return true;
  }
  return false;
}

// Each result is a code for the place of the claimed tile in the run (1 highest, 10 middle, 100
// lowest) and the run's lowest tile. Tile 23 with 22 and 24 in the hand gives (10, 22).
std::vector<std::pair<int32_t, int32_t>> SandboxMahjong::chows(const Tiles& hand, int32_t tile) {
  std::vector<std::pair<int32_t, int32_t>> out;
  if (honour(tile)) return out;
  // Keeps a run inside its suit: next to 29 comes 30, whose tens digit differs, and below 21 comes
  // 20, which has no number.
  auto has = [&](int32_t t) { return t / 10 == tile / 10 && t % 10 >= 1 && countOf(hand, t) > 0; };
  if (has(tile - 2) && has(tile - 1)) out.emplace_back(1, tile - 2);
  if (has(tile - 1) && has(tile + 1)) out.emplace_back(10, tile - 1);
  if (has(tile + 1) && has(tile + 2)) out.emplace_back(100, tile);
  return out;
}

// Finds where a user sits; simulated players are passed over. The seat is written only when a
// table is found, so callers test the pointer first.
SandboxMahjong::Table* SandboxMahjong::tableOf(int32_t userId, int32_t* seat) {
  for (auto& [key, t] : tables_)
    for (int32_t i = 0; i < 4; ++i)
      if (t.seats[static_cast<size_t>(i)].userId == userId && !t.seats[static_cast<size_t>(i)].bot) {
        if (seat) *seat = i;
        return &t;
      }
  return nullptr;
}

// Adds a random 0 to actDelay.count() milliseconds to actDelay; the distribution needs that count
// not to be negative.
Clock::duration SandboxMahjong::botWait() {
  const auto ms = actDelay.count();
  return actDelay + std::chrono::milliseconds(std::uniform_int_distribution<long long>(0, ms)(random_));
}

// Does nothing for an empty seat, a simulated player or a user who is not online, so callers need
// not check.
void SandboxMahjong::toSeat(GameWorld& world, const Table& t, int32_t seat, std::string_view cmd, const Json& body) {
  const Seat& s = t.seats[static_cast<size_t>(seat)];
  if (s.userId > 0 && !s.bot)
    if (Player* p = world.onlinePlayer(s.userId)) world.sendTo(*p, cmd, body);
}

// Every user at the table gets the same body, so a tile only its holder may see has to go through
// toSeat().
void SandboxMahjong::toTable(GameWorld& world, const Table& t, std::string_view cmd, const Json& body) {
  for (int32_t i = 0; i < 4; ++i) toSeat(world, t, i, cmd, body);
}

void SandboxMahjong::status(GameWorld& world, const Table& t, int32_t action) {
  int ready = 0;
  for (const Seat& s : t.seats) ready += s.userId > 0 && s.ready ? 1 : 0;
  // While waiting the value is 1 plus the number of ready seats, so two ready players give 3;
  // during a hand it is 100. Callers therefore set the phase before reporting.
  const int32_t value = t.phase == Phase::Waiting ? 1 + ready : 100;
  Json extra{{"game_status", value}};
  if (t.fan > 0) extra["fan"] = t.fan;
  if (registry_) registry_->report(world, t.scene, t.desk, TableGame::Mahjong, value, action, extra);
}

Json SandboxMahjong::userInfo(const Table& t, int32_t seat) {
  const Seat& s = t.seats[static_cast<size_t>(seat)];
  return Json{{"seat_id", seat + 1}, {"user_id", s.userId}, {"nickname", s.nickname}, {"score", records_.at(s.userId).total},
              {"sex", s.sex},        {"is_ready", s.ready ? 1 : 0}};
}

// The seat text only decides the desk; the place itself is the first free one. Refusals are
// answered with an error under the same command.
void SandboxMahjong::join(GameWorld& world, Player& p, const std::string& seatText) {
  const std::string desk = deskOfSeat(seatText);
  if (desk.empty()) return world.sendTo(p, "ma", Json{{"error", "没有这张麻将桌"}});
  if (tableOf(p.userId)) return world.sendTo(p, "ma", Json{{"error", "您已经在麻将桌上了"}});
  // The first user to sit down creates the table. Its scene and desk are stored because later
  // reports are made from the table alone.
  Table& t = tables_[{p.scene, desk}];
  t.scene = p.scene;
  t.desk = desk;
  int32_t seat = -1;
  for (int32_t i = 0; i < 4 && seat < 0; ++i)
    if (t.seats[static_cast<size_t>(i)].userId == 0) seat = i;
  // Only while waiting: a hand in progress needs all its four seats.
  if (seat < 0 && t.phase == Phase::Waiting)
    for (int32_t i = 0; i < 4 && seat < 0; ++i)
      if (t.seats[static_cast<size_t>(i)].bot) {
        // A simulated player makes room for a user.
        leave(world, t, i);
        seat = i;
      }
  if (seat < 0) return world.sendTo(p, "ma", Json{{"error", "麻将桌已满"}});
  // Looked at before the newcomer is seated, so it tells whether another user was already here.
  bool humans = false;
  for (const Seat& s : t.seats) humans = humans || (s.userId > 0 && !s.bot);
  Seat& s = t.seats[static_cast<size_t>(seat)];
  s = Seat{};
  s.userId = p.userId;
  s.sex = p.sex;
  s.nickname = p.nickname.empty() ? "游客" + std::to_string(p.userId) : p.nickname;
  // The user who finds no other user and no chosen fan gets to choose it with "mD".
  const bool first = !humans && t.fan == 0;
  if (first) t.firstUser = p.userId;
  Json infos = Json::array();
  for (int32_t i = 0; i < 4; ++i)
    if (i != seat && t.seats[static_cast<size_t>(i)].userId > 0) infos.push_back(userInfo(t, i));
  Json reply{{"seat_id", seat + 1}, {"score", records_.at(p.userId).total}, {"user_infos", infos}};
  if (first) reply["first"] = 1;
  else reply["fan"] = t.fan;
  world.sendTo(p, "ma", reply);
  Json arrived = userInfo(t, seat);
  arrived["action"] = 1;
  arrived["money"] = records_.at(p.userId).money;
  // The newcomer has just received the list of the others, so only the others are told of the
  // arrival.
  for (int32_t i = 0; i < 4; ++i)
    if (i != seat) toSeat(world, t, i, "mc", arrived);
  // Each arrival starts the wait anew; step() fills the seats still empty once it has passed.
  t.botsPending = true;
  t.botsJoin = world.now() + joinDelay;
  status(world, t, 1);
}

void SandboxMahjong::leave(GameWorld& world, Table& t, int32_t seat) {
  Seat& s = t.seats[static_cast<size_t>(seat)];
  if (s.userId == 0) return;
  // The hand is settled while the seat is still taken, because finish() skips empty seats and the
  // one who leaves has to pay. Afterwards the table is waiting again.
  if (t.phase != Phase::Waiting && !s.bot) finish(world, t, 2, {}, -1, -1, seat);
  const int32_t userId = s.userId;
  // The id was saved for the message below. As the seat is empty by then, the one who left does
  // not get that message.
  s = Seat{};
  toTable(world, t, "mc", Json{{"seat_id", seat + 1}, {"user_id", userId}, {"action", 4}});
  // ready() starts no hand while the fan is 0, so the players who stay could not begin without
  // this.
  if (t.firstUser == userId && t.fan == 0) t.fan = 1;  // the chooser left without choosing
  bool humans = false;
  for (const Seat& other : t.seats) humans = humans || (other.userId > 0 && !other.bot);
  status(world, t, 4);
  if (!humans) {
    // Nobody is left to play with the simulated players: the table is cleared.
    Table fresh;
    // Everything else is reset, but the report below still needs the place. The table is
    // overwritten where it is, so the caller's reference stays valid.
    fresh.scene = t.scene;
    fresh.desk = t.desk;
    t = std::move(fresh);
    status(world, t, 4);
  }
}

// Ignored during a hand, for an empty seat and for a seat already ready. The seat that completes
// the table starts the hand.
void SandboxMahjong::ready(GameWorld& world, Table& t, int32_t seat) {
  Seat& s = t.seats[static_cast<size_t>(seat)];
  if (t.phase != Phase::Waiting || s.userId == 0 || s.ready) return;
  // A user needs 20 coins for each fan, so 60 at fan 3; an unchosen fan counts as 1. Simulated
  // players are not asked.
  if (!s.bot && records_.at(s.userId).money < 20 * std::max(t.fan, 1))
    return toSeat(world, t, seat, "mb", Json{{"not_enough_money", "铜币不足，不能开始游戏"}});
  s.ready = true;
  if (!s.bot) toSeat(world, t, seat, "mb", Json::object());
  Json readied = userInfo(t, seat);
  readied["action"] = 2;
  toTable(world, t, "mc", readied);
  status(world, t, 2);
  // Without a chosen fan there is no stake yet, so readiness is only recorded.
  if (t.fan <= 0) return;
  for (const Seat& x : t.seats)
    if (x.userId == 0 || !x.ready) return;
  start(world, t);
}

// Shuffles, picks the dealer and deals. Each seat's hand, melds and discards of the last hand are
// cleared here, not when that hand ends.
void SandboxMahjong::start(GameWorld& world, Table& t) {
  Tiles tiles = wall();
  std::shuffle(tiles.begin(), tiles.end(), random_);
  t.wall.assign(tiles.begin(), tiles.end());
  t.dealer = std::uniform_int_distribution<int32_t>(0, 3)(random_);
  const int32_t dice1 = std::uniform_int_distribution<int32_t>(1, 6)(random_);
  const int32_t dice2 = std::uniform_int_distribution<int32_t>(1, 6)(random_);
  toTable(world, t, "md", Json{{"seat_id", t.dealer + 1}, {"dice1", dice1}, {"dice2", dice2}});
  for (int32_t i = 0; i < 4; ++i) {
    Seat& s = t.seats[static_cast<size_t>(i)];
    s.hand.clear();
    s.melds.clear();
    s.discards.clear();
    s.drawn.reset();
    s.exposedKongs = s.concealedKongs = 0;
    // 13 tiles for each of four seats take 52 and leave 84 in the wall. The dealer's fourteenth
    // comes from draw().
    for (int k = 0; k < 13; ++k) {
      s.hand.push_back(t.wall.front());
      t.wall.pop_front();
    }
    std::sort(s.hand.begin(), s.hand.end());
    // Sent to its own seat only, since it shows the hand.
    toSeat(world, t, i, "mg", Json{{"cards", joined(s.hand)}});
  }
  t.phase = Phase::Dealing;
  t.turn = t.dealer;
  // Makes the dealer's first draw() announce the turn instead of a tile taken from the wall.
  t.dealerFirstDraw = true;
  t.offers = {};
  t.due = world.now() + dealTime;
  status(world, t, 3);
}

// Looks first for the fourth tile of a pong already laid out, then for four alike in the hand, and
// returns one tile even if several would do. Meld kinds are 1 for a run, 2 for a pong, 31 for an
// exposed kong and 32 for a concealed one.
std::optional<int32_t> SandboxMahjong::kongOf(const Seat& s) const {
  for (const Meld& m : s.melds)
    if (m.kind == 2 && countOf(s.hand, m.tile) > 0) return m.tile;
  for (int32_t tile : s.hand)
    if (countOf(s.hand, tile) == 4) return tile;
  return std::nullopt;
}

void SandboxMahjong::draw(GameWorld& world, Table& t, int32_t seat) {
  // Ends the hand as kind 4, with no winner; kongs are still paid.
  if (t.wall.empty()) return finish(world, t, 4, {}, -1, -1, -1);
  Seat& s = t.seats[static_cast<size_t>(seat)];
  const int32_t tile = t.wall.front();
  t.wall.pop_front();
  s.hand.push_back(tile);
  // Remembered apart from the hand: it is the winning tile of a win on the own draw, and what a
  // user who runs out of time discards.
  s.drawn = tile;
  t.turn = seat;
  // Cleared so that a second request for a tile in the same turn draws nothing.
  t.mustDraw = false;
  t.phase = Phase::Turn;
  if (t.dealerFirstDraw) {
    // The dealer's extra tile was laid off the walls with the deal: only the turn is told.
    t.dealerFirstDraw = false;
    toTable(world, t, "mk", Json{{"next_seat", seat + 1}, {"type", 1}});
  } else {
    toTable(world, t, "mz", Json{{"seat_id", seat + 1}, {"gth", 0}});
  }
  const auto kong = kongOf(s);
  const bool win = complete(s.hand, s.melds.size());
  // The tile goes to the drawing seat alone; the message to the table above does not name it.
  toSeat(world, t, seat, "me", Json{{"card", tile}, {"win", win ? 1 : 0}, {"mg", kong ? 1 : 0}, {"gang_card", kong.value_or(0)}});
  // Both branches need one type, hence the conversion of the limit.
  t.due = world.now() + (s.bot ? botWait() : Clock::duration(userTurnLimit));
}

// Accepted only from the seat in turn and only once it has drawn or melded. A tile that is not in
// the hand changes nothing, and the turn goes on.
void SandboxMahjong::discardTile(GameWorld& world, Table& t, int32_t seat, int32_t tile) {
  if (t.phase != Phase::Turn || seat != t.turn || t.mustDraw) return;
  Seat& s = t.seats[static_cast<size_t>(seat)];
  if (!takeOut(s.hand, tile, 1)) return;
  std::sort(s.hand.begin(), s.hand.end());
  s.drawn.reset();
  // meld() relies on the tile being the last one of this pile when it takes it away again.
  s.discards.push_back(tile);
  t.discard = tile;
  t.discarder = seat;
  toTable(world, t, "mi", Json{{"seat_id", seat + 1}, {"card", tile}});
  // Every other seat's claims on the tile.
  t.offers = {};
  bool waitForUsers = false;
  for (int32_t i = 0; i < 4; ++i) {
    if (i == seat) continue;
    const Seat& o = t.seats[static_cast<size_t>(i)];
    Offer offer;
    // The win is tried on a copy, so the tile joins the real hand only if the win is claimed.
    Tiles with = o.hand;
    with.push_back(tile);
    offer.hu = complete(with, o.melds.size());
    // A kong needs a replacement tile, so it is not offered on an empty wall.
    offer.gang = countOf(o.hand, tile) == 3 && !t.wall.empty();
    offer.peng = countOf(o.hand, tile) >= 2;
    // Only the seat after the discarder may take the tile for a run.
    if (i == next(seat)) offer.chows = chows(o.hand, tile);
    // A seat that can claim nothing gets no offer, so nobody waits for its answer.
    if (!offer.hu && !offer.gang && !offer.peng && offer.chows.empty()) continue;
    if (o.bot) {
      // Simulated players win when they can and pong what they can.
      offer.answer = offer.hu ? 5 : offer.peng ? 2 : 6;
    } else {
      Json list = Json::array();
      for (auto [shang, low] : offer.chows)
        list.push_back(Json{{"shang", shang}, {"card1", low}, {"card2", low + 1}, {"card3", low + 2}});
      toSeat(world, t, i, "my",
             Json{{"peng", offer.peng ? 1 : 0}, {"gang", offer.gang ? 1 : 0}, {"hu", offer.hu ? 1 : 0}, {"shang", 0},
                  {"card", tile}, {"seat_id", seat + 1}, {"shang_list", list}});
      waitForUsers = true;
    }
    t.offers[static_cast<size_t>(i)] = offer;
  }
  t.phase = Phase::Claims;
  if (waitForUsers) {
    t.due = world.now() + claimLimit;
    return;
  }
  // Reached when no user has a claim to consider. Simulated players have answered already, and
  // with no offers at all the turn simply moves on.
  resolveClaims(world, t);
}

void SandboxMahjong::resolveClaims(GameWorld& world, Table& t) {
  // Called after each answer, so it waits here until the last one is in. Answers are 1 for a run,
  // 2 pong, 3 kong, 5 win and 6 pass. A win goes before a pong or kong, and those before a run.
  for (const auto& o : t.offers)
    if (o && !o->answer) return;
  std::vector<int32_t> winners;
  int32_t melder = -1, meldKind = 0, shang = 0;
  // The seats after the discarder first.
  for (int32_t k = 1; k < 4; ++k) {
    // Starts at the seat after the discarder and wraps around: for discarder 2 the order is 3, 0,
    // 1. An answer counts only if the offer included it, and more than one seat can win on the
    // same tile.
    const int32_t i = (t.discarder + k) % 4;
    const auto& o = t.offers[static_cast<size_t>(i)];
    if (!o) continue;
    if (*o->answer == 5 && o->hu) winners.push_back(i);
    if (melder < 0 && ((*o->answer == 2 && o->peng) || (*o->answer == 3 && o->gang))) {
      melder = i;
      meldKind = *o->answer == 2 ? 2 : 31;
    }
  }
  if (winners.empty() && melder < 0) {
    // A run is looked at only when nobody wins or takes a pong or kong. Its code must be one of
    // those offered; otherwise the claim is dropped and the turn moves on.
    const int32_t i = next(t.discarder);
    const auto& o = t.offers[static_cast<size_t>(i)];
    if (o && *o->answer == 1)
      for (auto [s, low] : o->chows)
        if (s == o->shang) {
          melder = i;
          meldKind = 1;
          shang = s;
        }
  }
  t.offers = {};
  if (!winners.empty()) {
    // Completes each winning hand; finish() takes the tile out again to show it apart.
    for (int32_t w : winners) t.seats[static_cast<size_t>(w)].hand.push_back(t.discard);
    return finish(world, t, 1, winners, 3, t.discarder, -1);
  }
  if (melder >= 0) return meld(world, t, melder, meldKind, shang);
  // Nobody claims: the next seat draws (a user's client asks for its tile).
  const int32_t nextSeat = next(t.discarder);
  t.turn = nextSeat;
  // The next seat holds 13 tiles or their equal in melds, so discarding stays barred until draw()
  // has run.
  t.mustDraw = true;
  t.phase = Phase::Turn;
  toTable(world, t, "mk", Json{{"next_seat", nextSeat + 1}, {"type", 0}});
  const Seat& n = t.seats[static_cast<size_t>(nextSeat)];
  if (n.bot) return draw(world, t, nextSeat);
  t.due = world.now() + userTurnLimit;
}

// Lays out the claimed discard with tiles from the claimer's hand: two for a pong, three for a
// kong, and the other two of the run for a chow.
void SandboxMahjong::meld(GameWorld& world, Table& t, int32_t seat, int32_t kind, int32_t shang) {
  Seat& s = t.seats[static_cast<size_t>(seat)];
  const int32_t tile = t.discard;
  Meld m{kind, tile};
  if (kind == 2) takeOut(s.hand, tile, 2);
  if (kind == 31) {
    takeOut(s.hand, tile, 3);
    ++s.exposedKongs;
  }
  if (kind == 1) {
    // The code gives the place of the claimed tile: tile 25 with code 10 is the middle one, so the
    // run starts at 24 and the hand gives 24 and 26. The meld is remembered by its lowest tile.
    const int32_t low = shang == 1 ? tile - 2 : shang == 10 ? tile - 1 : tile;
    for (int32_t x = low; x < low + 3; ++x)
      if (x != tile) takeOut(s.hand, x, 1);
    m.tile = low;
  }
  s.melds.push_back(m);
  // The claimed tile now lies in the meld, so it leaves the discarder's pile.
  t.seats[static_cast<size_t>(t.discarder)].discards.pop_back();
  toTable(world, t, "mA",
          Json{{"card", tile}, {"kind", kind}, {"shang", shang}, {"seat_id", seat + 1}, {"be_seat", t.discarder + 1}, {"hu", 0}});
  // Only a kong draws a replacement. After a pong or a run the seat has a tile too many already
  // and goes straight to its discard.
  if (kind == 31) return draw(world, t, seat);
  t.turn = seat;
  t.mustDraw = false;
  t.phase = Phase::Turn;
  t.due = world.now() + (s.bot ? botWait() : Clock::duration(userTurnLimit));
}

void SandboxMahjong::ownKong(GameWorld& world, Table& t, int32_t seat, int32_t tile) {
  if (t.phase != Phase::Turn || seat != t.turn || t.mustDraw) return;
  Seat& s = t.seats[static_cast<size_t>(seat)];
  int32_t kind = 0;
  // Adds the tile to a pong already laid out. The hand is touched last in the test, so it loses
  // the tile only if that pong exists. The meld changes its kind but not its number, so complete()
  // still counts it as one set.
  for (Meld& m : s.melds)
    if (m.kind == 2 && m.tile == tile && takeOut(s.hand, tile, 1)) {
      m.kind = 31;
      kind = 31;
      ++s.exposedKongs;
      break;
    }
  // Otherwise four alike from the hand become a new, concealed meld.
  if (kind == 0 && takeOut(s.hand, tile, 4)) {
    s.melds.push_back(Meld{32, tile});
    kind = 32;
    ++s.concealedKongs;
  }
  if (kind == 0) return;
  s.drawn.reset();
  toTable(world, t, "mA", Json{{"card", tile}, {"kind", kind}, {"shang", 0}, {"seat_id", seat + 1}, {"be_seat", seat + 1}, {"hu", 0}});
  // The kong used up a tile, so the same seat draws another and its turn goes on.
  draw(world, t, seat);
}

// Settles a hand that ended by a win (kind 1), a user leaving (2) or an empty wall (4). Win type 1
// is a win on the own draw and 3 one on a discard; -1 marks a winning type, loser or leaver that
// does not apply. What one seat gains others lose, so the points add up to 0.
void SandboxMahjong::finish(GameWorld& world, Table& t, int32_t kind, std::vector<int32_t> winners, int32_t winType,
                            int32_t loser, int32_t fled) {
  std::array<int32_t, 4> score{}, hf{};
  const int32_t stake = std::max(t.fan, 1);
  for (int32_t w : winners) {
    for (int32_t i = 0; i < 4; ++i) {
      if (i == w) continue;
      // On an own draw each of the other three pays 2, so the winner gets 6. On a discard only the
      // discarder pays, 3 to each winner: with two winners that is -6 for the discarder.
      const int32_t pay = winType == 1 ? 2 : (i == loser ? 3 : 0);
      score[static_cast<size_t>(i)] -= pay;
      score[static_cast<size_t>(w)] += pay;
      hf[static_cast<size_t>(w)] += pay;
    }
  }
  // Whoever leaves pays 2 to each other seat, 6 in all.
  if (fled >= 0)
    for (int32_t i = 0; i < 4; ++i)
      if (i != fled) {
        score[static_cast<size_t>(i)] += 2;
        score[static_cast<size_t>(fled)] -= 2;
      }
  // Kongs: an exposed one takes 1 from each other seat, a concealed one 2.
  if (kind != 2)
    for (int32_t i = 0; i < 4; ++i) {
      const Seat& s = t.seats[static_cast<size_t>(i)];
      // One exposed and one concealed kong make 3 from each other seat, so 9 for the holder.
      const int32_t per = s.exposedKongs + 2 * s.concealedKongs;
      for (int32_t j = 0; j < 4; ++j)
        if (j != i) {
          score[static_cast<size_t>(i)] += per;
          score[static_cast<size_t>(j)] -= per;
        }
    }
  Json shown = Json::array(), rows = Json::array();
  std::string winnerText;
  for (int32_t w : winners) winnerText += (winnerText.empty() ? "" : ",") + std::to_string(w + 1);
  for (int32_t i = 0; i < 4; ++i) {
    Seat& s = t.seats[static_cast<size_t>(i)];
    if (s.userId == 0) continue;
    const bool won = std::find(winners.begin(), winners.end(), i) != winners.end();
    Tiles left = s.hand;
    int32_t winCard = 0;
    if (won) {
      // The tile drawn, or the discard that was added to the hand. It is taken out of the shown
      // tiles and sent apart as "card".
      winCard = winType == 1 && s.drawn ? *s.drawn : t.discard;
      takeOut(left, winCard, 1);
    }
    std::sort(left.begin(), left.end());
    Tiles concealed;
    for (const Meld& m : s.melds)
      if (m.kind == 32) concealed.insert(concealed.end(), 4, m.tile);
    shown.push_back(Json{{"seat_id", i + 1}, {"ag_cards", joined(concealed)}, {"cards", joined(left)}, {"card", winCard}});
    Record& r = records_.at(s.userId);
    const int32_t points = score[static_cast<size_t>(i)];
    r.total += points;
    // Six points at fan 5 change the money by 300.
    r.money += points * stake * 10;
    rows.push_back(Json{{"seat_id", i + 1}, {"user_id", s.userId}, {"nickname", s.nickname}, {"fg", 0},
                        {"mg", s.exposedKongs}, {"ag", s.concealedKongs}, {"cg", 0}, {"hf", hf[static_cast<size_t>(i)]},
                        {"fp", i == loser ? 1 : 0}, {"score", points}, {"money", points * stake * 10},
                        {"winner", won ? 1 : i == fled ? -1 : 0}, {"total_score", r.total}});
    // Called for every occupied seat, simulated players included.
    if (onResult) onResult(s.userId, s.nickname, points, won);
  }
  Json body{{"kind", kind}, {"cards_show", shown}, {"score_stat", rows}};
  if (!winnerText.empty()) body["winner"] = winnerText;
  if (winType > 0) body["win_type"] = winType;
  if (loser >= 0) body["loser"] = loser + 1;
  toTable(world, t, "mj", body);
  // Set before the status report, which gives the count of ready seats only for a waiting table.
  // The readiness is cleared below for the same reason.
  t.phase = Phase::Waiting;
  t.offers = {};
  t.wall.clear();
  for (Seat& s : t.seats) {
    s.ready = false;
    s.drawn.reset();
  }
  // From then on step() makes the simulated players ready for the next hand.
  t.due = world.now() + readyDelay;
  status(world, t, 5);
}

// Wins if it can, then lays out a kong if a replacement tile is left, and otherwise discards.
void SandboxMahjong::botTurn(GameWorld& world, Table& t) {
  Seat& s = t.seats[static_cast<size_t>(t.turn)];
  if (complete(s.hand, s.melds.size())) return finish(world, t, 1, {t.turn}, 1, -1, -1);
  if (auto kong = kongOf(s); kong && !t.wall.empty()) return ownKong(world, t, t.turn, *kong);
  // The tile that helps least: fewest copies and neighbours.
  int32_t worst = s.hand.back();
  // Above any possible value, so the first tile always replaces it. On a tie the earlier tile
  // stays.
  int best = 1000;
  for (int32_t tile : s.hand) {
    // Each copy is worth 3, a neighbour one away 2 and one two away 1, counted within the suit. A
    // 15 with 16 and 17 beside it scores 6 and a lone honour 3, so the honour goes.
    int keep = 3 * static_cast<int>(countOf(s.hand, tile));
    if (!honour(tile))
      for (int32_t d : {-2, -1, 1, 2}) keep += countOf(s.hand, tile + d) > 0 && (tile + d) / 10 == tile / 10 ? 2 - (d * d > 1) : 0;
    if (keep < best) {
      best = keep;
      worst = tile;
    }
  }
  discardTile(world, t, t.turn, worst);
}

// One tick of a table: users who are gone leave first, then simulated players fill up the seats,
// and then whatever has come due is done.
void SandboxMahjong::step(GameWorld& world, Table& t, Clock::time_point now) {
  for (int32_t i = 0; i < 4; ++i) {
    const Seat& s = t.seats[static_cast<size_t>(i)];
    if (s.userId == 0 || s.bot) continue;
    const Player* p = world.onlinePlayer(s.userId);
    // A user gone from the game or the scene has left the table.
    if (!p || !p->inScene || p->scene != t.scene) leave(world, t, i);
  }
  if (t.phase == Phase::Waiting && t.botsPending && now >= t.botsJoin) {
    // Cleared at once so that the seats are filled only once for each arrival.
    t.botsPending = false;
    bool humans = false;
    for (const Seat& s : t.seats) humans = humans || (s.userId > 0 && !s.bot);
    if (!humans) return;
    for (int32_t i = 0; i < 4; ++i) {
      Seat& s = t.seats[static_cast<size_t>(i)];
      if (s.userId != 0) continue;
      // Every simulated player gets a new id, which also picks its name from the list in rotation.
      const int32_t id = nextBot_++;
      s = Seat{};
      s.userId = id;
      s.bot = true;
      s.sex = i % 2 + 1;
      s.nickname = kBotNames[static_cast<size_t>(id - kFirstBotId) % std::size(kBotNames)];
      Json arrived = userInfo(t, i);
      arrived["action"] = 1;
      arrived["money"] = records_.at(id).money;
      toTable(world, t, "mc", arrived);
      status(world, t, 1);
    }
    // A pause before the newcomers declare themselves ready.
    t.due = now + readyDelay;
  }
  // Everything below happens only when the time for the present phase has run out.
  if (now < t.due) return;
  switch (t.phase) {
    case Phase::Waiting:
      // Before the readying: the last one starts the hand, which sets its own time.
      t.due = Clock::time_point::max();
      // Each call checks the phase itself, so the seats after the one that starts the hand are
      // passed over.
      for (int32_t i = 0; i < 4; ++i)
        if (t.seats[static_cast<size_t>(i)].bot) ready(world, t, i);
      return;
    case Phase::Dealing: {
      // The dealer's first draw: a user asks for it when the deal is laid out; a simulated
      // dealer, or a user who does not ask, gets it now.
      const Seat& dealer = t.seats[static_cast<size_t>(t.dealer)];
      // A user has the usual turn limit on top of the dealing time.
      if (!dealer.bot && now < t.due + userTurnLimit) return;
      return draw(world, t, t.dealer);
    }
    case Phase::Claims:
      // Users who did not answer pass.
      for (auto& o : t.offers)
        if (o && !o->answer) o->answer = 6;
      return resolveClaims(world, t);
    case Phase::Turn: {
      Seat& s = t.seats[static_cast<size_t>(t.turn)];
      // The user did not ask for a tile in time; draw() hands it out and starts a new limit for
      // the discard.
      if (t.mustDraw) return draw(world, t, t.turn);
      if (s.bot) return botTurn(world, t);
      // A user who lets the turn run out discards the drawn tile, else the last one.
      return discardTile(world, t, t.turn, s.drawn.value_or(s.hand.back()));
    }
  }
}

// Registers the message handlers and the tick. They keep references to this object and the world,
// so both must outlive them. No lock is taken, so they must run one at a time.
void SandboxMahjong::attach(GameWorld& world, SandboxTables& tables) {
  registry_ = &tables;
  world.on("ma", [this, &world](Player& p, const Json& body) {
    auto it = body.find("seat");
    if (it == body.end() || !it->is_string()) return world.sendTo(p, "ma", Json{{"error", "没有这张麻将桌"}});
    join(world, p, it->get<std::string>());
  });
  world.on("mD", [this, &world](Player& p, const Json& body) {
    Table* t = tableOf(p.userId);
    const int32_t fan = intOf(body, "fan", 0);
    // Only the first user may choose the fan, once, and from 1 to 100.
    if (!t || t->firstUser != p.userId || t->fan != 0 || fan < 1 || fan > 100) return;
    t->fan = fan;
    status(world, *t, 6);
    for (int32_t i = 0; i < 4; ++i)
      if (t->seats[static_cast<size_t>(i)].ready) return ready(world, *t, i);
  });
  world.on("mb", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    Table* t = tableOf(p.userId, &seat);
    if (!t || intOf(body, "action", 0) != 1) return;
    ready(world, *t, seat);
  });
  world.on("me", [this, &world](Player& p, const Json&) {
    int32_t seat = 0;
    Table* t = tableOf(p.userId, &seat);
    if (!t || seat != t->turn) return;
    // The dealer may ask before the dealing time is over; otherwise a tile is given only to the
    // seat that still owes a draw.
    if ((t->phase == Phase::Dealing && seat == t->dealer) || (t->phase == Phase::Turn && t->mustDraw)) draw(world, *t, seat);
  });
  world.on("mh", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    // A missing card is read as 0, which no hand holds, so the message has no effect.
    if (Table* t = tableOf(p.userId, &seat)) discardTile(world, *t, seat, intOf(body, "card", 0));
  });
  world.on("mf", [this, &world](Player& p, const Json& body) {
    int32_t seat = 0;
    Table* t = tableOf(p.userId, &seat);
    if (!t) return;
    const int32_t kind = intOf(body, "kind", 0), card = intOf(body, "card", 0);
    // The same command serves two situations: the own turn here and a claim on a discard further
    // down.
    if (t->phase == Phase::Turn && seat == t->turn && !t->mustDraw) {
      // On the own draw: a kong or the win.
      const Seat& s = t->seats[static_cast<size_t>(seat)];
      // The win is worked out again from the hand the server holds, whatever the client says.
      if (kind == 5 && complete(s.hand, s.melds.size())) return finish(world, *t, 1, {seat}, 1, -1, -1);
      if (kind == 3 && !t->wall.empty()) return ownKong(world, *t, seat, card);
      return;
    }
    auto& offer = t->offers[static_cast<size_t>(seat)];
    // One answer for each offer, and only while claims are open; a late or repeated one is
    // dropped.
    if (t->phase != Phase::Claims || !offer || offer->answer) return;
    // Stored unchecked because resolveClaims() compares it with the offer; an unknown kind has the
    // effect of a pass.
    offer->answer = kind;
    offer->shang = intOf(body, "shang", 0);
    resolveClaims(world, *t);
  });
  world.on("mp", [this, &world](Player& p, const Json&) {
    int32_t seat = 0;
    if (Table* t = tableOf(p.userId, &seat)) leave(world, *t, seat);
  });
  world.onTick([this, &world](Clock::time_point now) {
    stepTables(tables_, [&](Table& t) { step(world, t, now); });
  });
}

}  // namespace lumivale::sandbox
