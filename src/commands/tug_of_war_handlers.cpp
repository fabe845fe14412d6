// The tug-of-war commands: each reply or push of the server becomes one call on the table's
// panels through their slots (nothing while the table has not filled them). An offer to watch a
// running game is asked here.

#include <map>
#include <string>
#include <vector>

#include "commands/socket_base_model.h"
#include "core/bus/body_reader.h"
#include "core/bus/e_model_message.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "games/tug/tug_of_war_slots.h"

namespace lumivale {

namespace {

constexpr const char* kLookTips = "游戏已开始，是否进入观看？";

// Hands out a reference, so testing a slot and then calling it work on the same object, not on
// copies.
TugOfWarSlots& tug() { return TugOfWarSlots::slots(); }

// Reads each member as optional: a partial entry still gives a record, so {"seat_id": 3} becomes
// seat 3 with user 0, score 0 and an empty nickname. A handler that can't do without a member
// reads it with asInt or asText instead.
TugOfWarGamePlayerData playerOf(const BodyReader& m) {
  TugOfWarGamePlayerData p;
  p.seat = m.optInt("seat_id", 0);
  p.userid = m.optInt("user_id", 0);
  p.nickname = m.optText("nickname", {});
  p.start_status = m.optInt("start_status", 0);
  p.sex = m.optInt("sex", 0);
  p.score = m.optInt("score", 0);
  p.money = m.optInt("money", 0);
  return p;
}

// Keeps the order of the array and lets repeated users through, unlike `teamOf`.
TugOfWarSlots::Players playersOf(const BodyReader& m, std::string_view key) {
  TugOfWarSlots::Players list;
  for (const BodyValue& entry : m.array(key)) list.push_back(playerOf(BodyReader(entry)));
  return list;
}

TugOfWarScoreItemData scoreRowOf(const BodyReader& m) {
  TugOfWarScoreItemData row;
  row.seat_id = m.optInt("seat_id", 0);
  row.user_id = m.optInt("user_id", 0);
  row.user_name = m.optText("nickname", {});
  row.score = m.optInt("score", 0);
  return row;
}

// A team's rows by user id; one user twice is a broken reply.
std::map<int32_t, TugOfWarScoreItemData> teamOf(const BodyReader& m, std::string_view key) {
  std::map<int32_t, TugOfWarScoreItemData> team;
  for (const BodyValue& entry : m.array(key)) {
    TugOfWarScoreItemData row = scoreRowOf(BodyReader(entry));
    // emplace leaves an existing key alone, so without this test a second row would vanish
    // silently. Rows lacking "user_id" count as user 0, so two of them also throw. The exception
    // ends in `guarded`, before the result reaches the panels.
    if (!team.emplace(row.user_id, row).second)
      throw BodyError("\"" + std::string(key) + "\" lists user " + std::to_string(row.user_id) + " twice");
  }
  return team;
}

// "not_enough_money": its toast, then the table is left.
bool leftForMoney(const BodyReader& m) {
  // True tells the caller that the body is used up. The text is read before the quit slot runs, so
  // a failure in reading it leaves the user at the table.
  if (!m.has("not_enough_money")) return false;
  ResultTips::ShowToastUI(m.asText("not_enough_money"), nullptr, std::string());
  if (tug().quitTugOfWarGame) tug().quitTugOfWarGame();
  return true;
}

}  // namespace

void SocketBaseModel::OnReceivera(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // The presence of "look" alone decides; its value isn't read. The desk id goes into the dialog
    // with LOOK_TUGOFGAME, the event `lookTugOfWar` is registered for.
    if (m.has("look")) {
      const std::string desk = m.asText("desk_id");
      if (!TipsOpener::Instance.get()) return;
      if (ResultTips* tips = TipsOpener::confirmDialog()) tips->init(kLookTips, EModelMessage::LOOK_TUGOFGAME, desk);
      return;
    }
    // A missing "first", or any value but 1, takes the ordinary path that shows the stake.
    const bool first = m.has("first") && m.asInt("first") == 1;
    const int32_t fan = first ? 0 : m.optInt("fan", 0);
    const int32_t adminSeat = m.optInt("admin_seat", 1);
    // The body itself describes one player, who goes to the front of the list; three "user_infos"
    // entries therefore make four players.
    TugOfWarSlots::Players players{playerOf(m)};
    for (TugOfWarGamePlayerData& p : playersOf(m, "user_infos")) players.push_back(std::move(p));
    // Everything is parsed by now, so a bad body changes no panel. The slots below are tested only
    // after this call, so those filled while the panel opens are used too.
    if (tug().openPanel) tug().openPanel();
    if (!first) {
      if (tug().showFan) tug().showFan(fan);
    } else if (tug().openSelectBase) {
      tug().openSelectBase();
    }
    if (tug().showItems) tug().showItems(adminSeat, players);
  });
}

void SocketBaseModel::OnReceiverc(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // Must come before `addItem`: a body refusing for money adds no player.
    if (leftForMoney(m)) return;
    const TugOfWarGamePlayerData player = playerOf(m);
    if (tug().addItem) tug().addItem(player);
  });
}

void SocketBaseModel::OnReceiverb(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    // The answer is dropped because nothing follows; a body without "not_enough_money" has no
    // effect.
    leftForMoney(BodyReader(*body));
  });
}

void SocketBaseModel::OnReceivere(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t adminSeat = m.optInt("admin_seat", 1);
    // Here the array is the whole list; no player is taken from the body itself as in "ra".
    const TugOfWarSlots::Players players = playersOf(m, "player_infos");
    if (tug().refreshPlayerItems) tug().refreshPlayerItems(adminSeat, players);
  });
}

void SocketBaseModel::OnReceiverr(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t seat = m.asInt("seat_id"), userId = m.asInt("user_id"), action = m.asInt("action");
    if (tug().already) tug().already(seat, userId, action);
  });
}

// The server's "rf" starts the game of the table the user sits at; one for a table the user has
// left (or never joined) starts nothing.
void SocketBaseModel::OnReceiverf(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const int32_t seconds = BodyReader(*body).asInt("game_time");
    // An unfilled `userSeated` counts as not seated.
    if (!tug().userSeated || !tug().userSeated()) return;
    if (tug().gameStart) tug().gameStart(seconds);
  });
}

void SocketBaseModel::OnReceiverg(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // Absent gives -1 here, not the 1 used by "ra" and "re", so `removeItem` can tell a missing
    // seat from seat 1.
    const int32_t adminSeat = m.optInt("admin_seat", -1);
    const int32_t seat = m.asInt("seat_id"), userId = m.asInt("user_id");
    const std::string nickname = m.asText("nickname");
    // Read only for the reader's check; the value goes nowhere.
    m.asInt("kind");
    if (tug().removeItem) tug().removeItem(seat, userId, adminSeat, nickname);
  });
}

void SocketBaseModel::OnReceiverk(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t seat = m.asInt("seat_id");
    m.asInt("user_id");
    const int32_t blue = m.asInt("blue_score"), red = m.asInt("red_score"), point = m.asInt("point");
    // The slot takes the point before the two totals; all four are integers, so a swap would
    // compile unnoticed.
    if (tug().updateScore) tug().updateScore(seat, point, blue, red);
  });
}

void SocketBaseModel::OnReceivero(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    TugOfWarResultData result;
    result.blueScore = m.asInt("blue_score");
    result.redScore = m.asInt("red_score");
    result.win_money = m.asInt("win_money");
    result.lost_money = m.asInt("lost_money");
    // Each team is checked by itself: a user listed in both blue and red passes.
    result.bluePlayerDatas = teamOf(m, "blue_players");
    result.redPlayerDatas = teamOf(m, "red_players");
    if (tug().jiesuan) tug().jiesuan(result);
  });
}

void SocketBaseModel::OnReceiverv(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t blue = m.asInt("blue_score"), red = m.asInt("red_score");
    // Keyed by seat, not by user as in `teamOf`, so the panel receives the players in ascending
    // seat order.
    std::map<int32_t, TugOfWarGamePlayerData> bySeat;
    for (const BodyValue& entry : m.array("player_info")) {
      const TugOfWarScoreItemData row = scoreRowOf(BodyReader(entry));
      TugOfWarGamePlayerData p;
      p.seat = row.seat_id;
      p.userid = row.user_id;
      p.nickname = row.user_name;
      p.score = row.score;
      // A missing "seat_id" reads as 0, so two such entries collide and the whole reply is
      // dropped.
      if (!bySeat.emplace(p.seat, p).second)
        throw BodyError("\"player_info\" lists seat " + std::to_string(p.seat) + " twice");
    }
    if (tug().showLookPlayerItems) tug().showLookPlayerItems(blue, red, bySeat);
  });
}

}  // namespace lumivale
