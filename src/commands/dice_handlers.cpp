// The dice table's commands: each reply or push of the server becomes a call on the open table.

#include <stdexcept>

#include "commands/socket_base_model.h"
#include "core/bus/body_reader.h"
#include "core/net/network_manager.h"
#include "core/state/user.h"
#include "games/dice/dice_table.h"

namespace lumivale {

namespace {

// Looked up afresh at each use and null while no table is open. Apart from OnReceivela, which
// opens one, the handlers then drop what they have read.
DiceGameManager* table() { return DiceGameManager::Instance.get(); }

// Leaves start_status alone, because the push of a single newcomer is not asked for it;
// OnReceivela reads that member itself after this call.
DiceGamePlayerData playerOf(const BodyReader& r) {
  DiceGamePlayerData d;
  d.seat = r.asInt("seat_id");
  d.userid = r.asInt("user_id");
  d.nickname = r.asText("nickname");
  d.score = r.asInt("score");
  d.sex = r.asInt("sex");
  return d;
}

// Every count from `low` to `high`, none when `low` is above `high`.
std::vector<int32_t> counts(int32_t low, int32_t high) {
  // Low 3 and high 5 give 3, 4, 5, while low 5 and high 3 give an empty list.
  std::vector<int32_t> out;
  // The counter is wider than the bounds: with high at the largest int32_t, a 32-bit counter would
  // have to pass it to end the loop and would overflow.
  for (int64_t n = low; n <= high; ++n) out.push_back(static_cast<int32_t>(n));
  return out;
}

// Converts each value of the list in its order; the name in what goes along to toInt with every
// value.
std::vector<int32_t> points(const BodyArray& list, std::string_view what) {
  std::vector<int32_t> out;
  for (const BodyValue& v : list) out.push_back(BodyReader::toInt(v, what));
  return out;
}

}  // namespace

// Seats the user. A reply without a usable body gives the seat back; otherwise everything is read
// first, then the table is opened if needed and filled.
void SocketBaseModel::OnReceivela(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) {
      // A refused seat is given back at once, so the server keeps none for the user.
      if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket("lf", Message("lf", Json::object(), 0), 20);
      return;
    }
    const BodyReader m(*body);
    DiceGamePlayerData me;
    me.seat = m.asInt("seat_id");
    me.score = m.asInt("score");
    // The body holds only the seat and the score for the user; the identity comes from the User
    // object, and without one those fields keep their defaults.
    if (User::instance) {
      me.userid = User::instance->user_id;
      me.nickname = User::instance->nickname;
      me.sex = User::instance->sex;
    }
    std::vector<DiceGamePlayerData> others;
    for (const BodyValue& entry : m.array("user_infos")) {
      const BodyReader r(entry);
      DiceGamePlayerData d = playerOf(r);
      d.start_status = r.asInt("start_status");
      others.push_back(std::move(d));
    }
    if (!table())
      if (DiceGameOpener* opener = DiceGameOpener::Instance.get()) {
        opener->openPanel();
        opener->hideOprUI();
      }
    // Looked up again because the opener may just have created the table. It is still null if
    // there was no opener, and then nothing is shown.
    DiceGameManager* t = table();
    if (!t) return;
    // The user's own plate is filled before the others are placed.
    t->showSelfInfo(me);
    t->ShowItems(others);
  });
}

void SocketBaseModel::OnReceivelc(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const DiceGamePlayerData d = playerOf(BodyReader(*body));
    if (DiceGameManager* t = table()) t->AddItem(d);
  });
}

void SocketBaseModel::OnReceivelr(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const int32_t user = BodyReader(*body).asInt("user_id");
    if (DiceGameManager* t = table()) t->already(user);
  });
}

void SocketBaseModel::OnReceivele(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    // The body's content is not read: its arrival alone lets the user roll.
    if (!dealJson(param)) return;
    if (DiceGameManager* t = table()) t->canRoll();
  });
}

void SocketBaseModel::OnReceively(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // The seat is demanded but dropped; the table finds its players by user id.
    m.asInt("seat_id");
    const int32_t user = m.asInt("user_id");
    if (DiceGameManager* t = table()) t->otherPlayerRoll(user);
  });
}

void SocketBaseModel::OnReceivelh(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    m.asInt("seat_id");
    const int32_t user = m.asInt("user_id");
    // The dice are converted before the table is looked up, so a bad value is reported even while
    // no table is open.
    const std::vector<int32_t> dice = points(m.array("dices"), "dices");
    if (DiceGameManager* t = table()) t->showDiceResult(user, dice);
  });
}

void SocketBaseModel::OnReceivels(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    m.asInt("seat_id");
    const int32_t user = m.asInt("user_id");
    // Two separate ranges of counts are allowed, one for a plain call and one for the "andone"
    // form, and each is expanded to a list of its own.
    const int32_t low = m.asInt("min_count"), high = m.asInt("max_count");
    const int32_t andOneLow = m.asInt("andone_min_count"), andOneHigh = m.asInt("andone_max_count");
    const int32_t callType = m.asInt("type");
    // With min_count 3 and max_count 5 the table is offered 3, 4 and 5. A range whose low end lies
    // above its high end offers nothing, which needs no special case here.
    if (DiceGameManager* t = table()) t->turnToOperate(user, callType, counts(low, high), counts(andOneLow, andOneHigh));
  });
}

void SocketBaseModel::OnReceivelk(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t user = m.asInt("user_id");
    const int32_t callType = m.asInt("type");
    const int32_t count = m.asInt("count");
    const int32_t point = m.asInt("dice_point");
    if (DiceGameManager* t = table()) t->receiveOprResult(user, callType, count, point);
  });
}

// Collects the whole outcome of a challenge, with both players' names and scores and everybody's
// dice, before the table shows any of it.
void SocketBaseModel::OnReceivelp(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    DiceOPrResult r;
    r.k_type = m.asInt("k_type");
    r.call_count = m.asInt("call_count");
    r.true_count = m.asInt("true_count");
    r.dice_point = m.asInt("dice_point");
    r.k_user = m.asInt("k_user");
    r.bk_user = m.asInt("bk_user");
    r.bk_nickname = m.asText("bk_nickname");
    r.k_nickname = m.asText("k_nickname");
    r.k_score = m.asInt("k_score");
    r.bk_score = m.asInt("bk_score");
    for (const BodyValue& entry : m.array("all_dices")) {
      const BodyReader e(entry);
      const int32_t user = e.asInt("user_id");
      // emplace keeps the first entry and reports false for a second one under the same user id.
      // The body is then refused as a whole, rather than shown with one of two contradicting sets
      // of dice.
      if (!r.playerDices.emplace(user, points(e.array("dices"), "dices")).second)
        throw BodyError("\"all_dices\" lists user " + std::to_string(user) + " twice");
    }
    const int32_t restart = m.asInt("restart");
    if (DiceGameManager* t = table()) t->showOprResult(r, restart);
  });
}

// Takes a player off the table, announcing a penalty first if the body holds one.
void SocketBaseModel::OnReceivelg(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    m.asInt("kind");
    m.asInt("seat_id");
    const int32_t user = m.asInt("user_id");
    const std::string nickname = m.asText("nickname");
    const int32_t restart = m.asInt("restart");
    // The presence of the member decides, not its value: a dock_score of 0 still shows the escape
    // message, while an absent one only removes the player.
    const bool docked = m.has("dock_score");
    const int32_t dock = docked ? m.asInt("dock_score") : 0;
    DiceGameManager* t = table();
    if (!t) return;
    // The announcement precedes the removal, so the player is still at the table while it is set
    // up.
    if (docked) t->showEscape(nickname, dock, restart);
    t->removeItem(user);
  });
}

}  // namespace lumivale
