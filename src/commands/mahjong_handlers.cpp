// The mahjong commands: each reply or push of the server becomes one call on the open table's
// controller; with no table open nothing happens.

#include <optional>
#include <string>
#include <vector>

#include "commands/socket_base_model.h"
#include "core/bus/body_reader.h"
#include "core/dialogs/result_tips.h"
#include "core/state/user.h"
#include "games/mahjong/mj_manager.h"
#include "games/mahjong/mj_opener.h"
#include "games/mahjong/mj_records.h"

namespace lumivale {

namespace {

using MahJong::MaJiangManager;
using InventorySystem::GameData;

// Turns server messages about a mahjong game into calls on the one live table controller. In the
// usual path, guarded runs the handler, dealJson yields the body or null, a BodyReader copies the
// members into locals, and then table() is asked for the controller. The controller is looked up
// anew for each message and no handler keeps it, so a message that arrives with no table is read
// and dropped. OnReceivema stands apart: it can ask the opener for a table, and it leaves the game
// when there is no body. OnReceivemb and OnReceivemc check for a lack of money before they do
// anything else.
MaJiangManager* table() { return MaJiangManager::live(); }

// "not_enough_money" in a reply: the toast, then the table is left.
bool leftForMoney(const BodyReader& m) {
  // Presence of the member alone marks the refusal; its text is what the player gets to see.
  if (!m.has("not_enough_money")) return false;
  ResultTips::ShowToastUI(m.asText("not_enough_money"), nullptr, std::string());
  if (MaJiangManager* t = table()) t->leaveGame();
  // True even with no table to leave, so the callers stop reading a body that holds a refusal
  // instead of the usual members.
  return true;
}

}  // namespace

// Seats the player and the others already at the table. Unlike the other handlers, which ignore an
// unusable body, this one takes a missing body as a failed entry and leaves the table.
void SocketBaseModel::OnReceivema(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) {
      if (MaJiangManager* t = table()) t->leaveGame();
      return;
    }
    const BodyReader m(*body);
    // Both members may be absent: a body with neither gives first 0 and fan 0, which takes the
    // showFan(0) branch below.
    const int32_t first = m.optInt("first", 0);
    const int32_t fan = m.optInt("fan", 0);
    // The reply gives just the seat and score for the own player; id, sex and nickname come from
    // the signed-in User, or are 0, 0 and empty when there is none.
    GameData me;
    me.userId = User::instance ? User::instance->user_id : 0;
    me.sex = User::instance ? User::instance->sex : 0;
    me.nickname = User::instance ? User::instance->nickname : std::string();
    me.seat = m.asInt("seat_id");
    me.score = m.asInt("score");
    // Collected in full before the table is touched, so an entry that cannot be read leaves
    // gameInfo as it was.
    std::vector<GameData> others;
    for (const BodyValue& entry : m.array("user_infos")) {
      const BodyReader u(entry);
      GameData g;
      g.seat = u.asInt("seat_id");
      g.userId = u.asInt("user_id");
      g.nickname = u.asText("nickname");
      g.score = u.asInt("score");
      g.sex = u.asInt("sex");
      g.is_ready = u.asInt("is_ready");
      others.push_back(std::move(g));
    }
    MaJiangManager* t = table();
    // Only first == 1 may open the table window, and only while no MaJiangBase instance exists, so
    // a repeated reply does not open a second one. Any other value shows the fan on a live table.
    if (first != 1) {
      if (t) t->showFan(fan);
    } else if (!MaJiangBase::Instance.get()) {
      if (MaJiangBaseOpener* opener = MaJiangBaseOpener::Instance.get()) opener->open();
    }
    if (!t) return;
    // The own player goes in first, then the others in the order of the reply; ShowUserInfo
    // follows once gameInfo holds them all.
    t->gameInfo->AddUser(me);
    for (const GameData& g : others) t->gameInfo->AddUser(g);
    t->ShowUserInfo();
  });
}

void SocketBaseModel::OnReceivemb(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // Without this return a refused request would still reach hideBenReady, as if it had been
    // accepted.
    if (leftForMoney(m)) return;
    if (MaJiangManager* t = table()) t->hideBenReady();
  });
}

// One command carries several events about a player at the table, told apart by action. Only
// action is required; the other members fall back to 0 or empty text.
void SocketBaseModel::OnReceivemc(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // Comes before action is read, since that read is strict and a refusal need not carry the
    // member.
    if (leftForMoney(m)) return;
    GameData g;
    g.seat = m.optInt("seat_id", 0);
    g.userId = m.optInt("user_id", 0);
    g.nickname = m.optText("nickname", {});
    g.sex = m.optInt("sex", 0);
    g.score = m.optInt("score", 0);
    g.money = m.optInt("money", 0);
    const int32_t action = m.asInt("action");
    MaJiangManager* t = table();
    if (!t) return;
    // Example: action 4 with seat_id 2 and nothing else calls removeUser with seat 2, user id 0
    // and an empty nickname. An action outside 1 to 4 changes nothing.
    switch (action) {
      case 1:
        // The player has to go both into the game's data and onto the table's display; these are
        // two separate calls.
        t->gameInfo->AddUser(g);
        t->addUserInfo(g);
        break;
      case 2:
      case 3:
        // The two actions share one call and differ by sign: action 2 gives is_ready 1, action 3
        // gives -1.
        g.is_ready = action == 2 ? 1 : -1;
        t->setReadyStatus(g);
        break;
      case 4: t->removeUser(g); break;
      default: break;
    }
  });
}

void SocketBaseModel::OnReceivemd(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // All three are strict reads, so the game does not begin on a body that lacks the seat or one
    // of the dice.
    const int32_t seat = m.asInt("seat_id"), dice1 = m.asInt("dice1"), dice2 = m.asInt("dice2");
    if (MaJiangManager* t = table()) t->gameBegin(seat, dice1, dice2);
  });
}

void SocketBaseModel::OnReceivemg(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    // The tiles arrive as one text and are split into codes here; ShowMahJong gets them as
    // strings, not numbers.
    const std::vector<std::string> cards = splitCodes(BodyReader(*body).asText("cards"));
    if (MaJiangManager* t = table()) t->ShowMahJong(cards);
  });
}

void SocketBaseModel::OnReceiveme(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t card = m.asInt("card"), win = m.asInt("win"), mg = m.asInt("mg"), gang = m.asInt("gang_card");
    // Four integers in a row: the compiler will not notice two of them swapped, so keep this order
    // in step with the controller's method.
    if (MaJiangManager* t = table()) t->ShowMoMahJong(card, win, mg, gang);
  });
}

void SocketBaseModel::OnReceivemz(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t seat = m.asInt("seat_id"), gth = m.asInt("gth");
    if (MaJiangManager* t = table()) t->turnToPlayer(seat, gth);
  });
}

void SocketBaseModel::OnReceivemi(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t seat = m.asInt("seat_id"), card = m.asInt("card");
    if (MaJiangManager* t = table()) t->showDaMaJiang(seat, card);
  });
}

void SocketBaseModel::OnReceivemk(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t next = m.asInt("next_seat"), kind = m.asInt("type");
    if (MaJiangManager* t = table()) t->nextSeatGetCard(next, kind);
  });
}

void SocketBaseModel::OnReceivemy(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t peng = m.asInt("peng"), gang = m.asInt("gang"), hu = m.asInt("hu");
    // The value is dropped; the read stays as a check, so that a body without the member stops
    // here. The choices themselves come from shang_list.
    m.asInt("shang");
    const int32_t card = m.asInt("card"), seat = m.asInt("seat_id");
    // One element per entry of shang_list, in the server's order; an empty list is passed on as it
    // is. takeId comes from the entry's own "shang", not from the member of that name in the body.
    std::vector<TakeItemData> options;
    for (const BodyValue& entry : m.array("shang_list")) {
      const BodyReader o(entry);
      TakeItemData d;
      d.takeId = o.asInt("shang");
      d.card1 = o.asInt("card1");
      d.card2 = o.asInt("card2");
      d.card3 = o.asInt("card3");
      options.push_back(d);
    }
    // The discarded tile is both the claimed tile and the kong tile.
    if (MaJiangManager* t = table()) t->showPengOprPanel(peng, gang, hu, card, card, seat, options);
  });
}

// Differs from OnReceivema only in the case of the last letter; the two are separate commands with
// different bodies.
void SocketBaseModel::OnReceivemA(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t card = m.asInt("card"), kind = m.asInt("kind"), shang = m.asInt("shang");
    const int32_t seat = m.asInt("seat_id"), beSeat = m.asInt("be_seat"), hu = m.asInt("hu");
    // The arguments do not follow the order of the reads above, and all six are integers, so a
    // swap would still compile.
    if (MaJiangManager* t = table()) t->showPengInfo(seat, beSeat, kind, card, hu, shang);
  });
}

// Ends a round: first the hands, then the settlement panel. Apart from kind, the top-level members
// may be absent, and absence is passed on in a form the panel can tell from a real value.
void SocketBaseModel::OnReceivemj(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t kind = m.asInt("kind");
    m.optInt("seat_id", 0);
    m.optInt("user_id", 0);
    m.optText("nickname", {});
    m.optInt("admin_seat", 0);
    // Kept optional so that no winner member stays distinct from a winner with empty text.
    std::optional<std::string> winner;
    if (m.has("winner")) winner = m.asText("winner");
    // Absent win_type and loser become -1 rather than 0, so that 0 can still be told from a
    // missing member.
    const int32_t winType = m.optInt("win_type", -1);
    const int32_t loser = m.optInt("loser", -1);
    // Optional for the same reason: an absent cards_show skips showEndCards, while an empty array
    // still calls it with an empty list.
    std::optional<std::vector<UserShowCardData>> shown;
    if (m.has("cards_show")) {
      shown.emplace();
      for (const BodyValue& entry : m.array("cards_show")) {
        const BodyReader c(entry);
        UserShowCardData d;
        d.seatId = c.asInt("seat_id");
        d.mgCardList = splitCodes(c.asText("ag_cards"));
        d.leftCardList = splitCodes(c.asText("cards"));
        d.winCard = c.asInt("card");
        shown->push_back(std::move(d));
      }
    }
    // Stays empty without score_stat; the panel is shown all the same.
    std::vector<JiesuanScoreData> rows;
    if (m.has("score_stat"))
      for (const BodyValue& entry : m.array("score_stat")) {
        const BodyReader r(entry);
        JiesuanScoreData d;
        d.seat_id = r.asInt("seat_id");
        d.user_id = r.asInt("user_id");
        d.nickname = r.asText("nickname");
        d.fg = r.asInt("fg");
        d.mg = r.asInt("mg");
        d.ag = r.asInt("ag");
        d.cg = r.asInt("cg");
        d.hf = r.asInt("hf");
        d.fp = r.asInt("fp");
        d.score = r.asInt("score");
        d.money = r.asInt("money");
        // Inside a row "winner" is an integer, whereas the body's own "winner" above is read as
        // text.
        d.win = r.asInt("winner");
        d.total_score = r.asInt("total_score");
        rows.push_back(std::move(d));
      }
    MaJiangManager* t = table();
    if (!t) return;
    // Nothing is shown until both lists have been read, so one bad row shows neither the hands nor
    // the panel.
    if (shown) t->showEndCards(*shown);
    t->showJiesuanPanel(kind, winner, loser, winType, rows);
  });
}

}  // namespace lumivale
