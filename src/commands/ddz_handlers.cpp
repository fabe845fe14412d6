// The Dou Di Zhu commands: each reply of the server becomes events of the card-table bus, in the
// order the table's panels, card views and sound player expect them.

#include <stdexcept>

#include "commands/socket_base_model.h"
#include "core/bus/body_reader.h"
#include "core/dialogs/result_tips.h"
#include "core/log/log4u.h"
#include "core/state/user.h"
#include "games/bus/msg_center.h"
#include "games/ddz/ddz_cards_tool.h"
#include "games/ddz/ddz_opener.h"

namespace lumivale {

namespace {

int32_t mySeat() { return ddz::mySeat(); }

// Seats are 1 to 3; another number routes to no view, so its events are not posted.
bool seatKnown(int32_t seat, std::string_view code) {
  if (seat >= 1 && seat <= 3) return true;
  // A body without its seat lands here as well, since the handlers read an absent optional seat as
  // 0; the event is dropped with a trace in the log instead of reaching a wrong view.
  Log4U::LogWarning(std::string(code) + ": seat " + std::to_string(seat) + " is not a seat of the table");
  return false;
}

// The code of a seat's event: own, left, right.
int byRelativeSeat(int32_t seat, int own, int left, int right) {
  // The own seat is ruled out before relativeSeat is asked, and whatever is not 1 counts as right.
  // The result is therefore only meaningful for a number that has passed seatKnown, which callers
  // check first.
  const int32_t mine = mySeat();
  if (seat == mine) return own;
  return ddz::relativeSeat(seat, mine) == 1 ? left : right;
}

// The result may be null, so each use tests it before touching the opener.
DDZGameOpener* opener() { return DDZGameOpener::Instance.get(); }

void openTable() {
  if (DDZGameOpener* o = opener()) o->openPanel();
}

// An entry must hold all members read with asInt or asText; only win_count and is_ready may be
// absent and then count as 0. OnReceiveka converts the whole list before it opens the table, so
// one incomplete entry leaves the table untouched.
UserDto userOf(const BodyReader& m) {
  UserDto u;
  u.user_id = m.asInt("user_id");
  u.nickname = m.asText("nickname");
  u.score = m.asInt("score");
  u.role = m.asInt("role");
  u.money = m.asInt("money");
  u.total_count = m.asInt("total_count");
  u.escape_count = m.asInt("escape_count");
  u.be_escaped_count = m.asInt("be_escaped_count");
  u.win_count = m.optInt("win_count", 0);
  u.isReady = m.optInt("is_ready", 0);
  u.seat_id = m.asInt("seat_id");
  return u;
}

}  // namespace

// The payload travels as std::any, so a receiver has to cast to exactly the type posted here:
// int32_t for PLAYER_READY, UserDto for SET_LEFT_PLAYER_DATA. Changing the type at one post means
// changing the receivers of that code too.
void SocketBaseModel::Dispatch(int areaCode, int eventCode, const std::any& message) {
  MsgCenter::Post(areaCode, eventCode, message);
}

// Works in two phases: first the user's own record and the other players are read in full, then
// the table is opened and the events are posted. Keep new reads in the first phase, so that a bad
// body cannot leave a half-filled table.
void SocketBaseModel::OnReceiveka(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t first = m.optInt("first", 0);
    UserDto me;
    // The reply carries no identity for the user, so id and nickname come from the User object;
    // without one they are 0 and empty.
    me.user_id = User::instance ? User::instance->user_id : 0;
    me.nickname = User::instance ? User::instance->nickname : std::string();
    me.player_status = m.optInt("player_status", 0);
    me.score = m.optInt("score", 0);
    me.money = m.optInt("money", 0);
    me.total_count = m.optInt("total_count", 0);
    me.escape_count = m.optInt("escape_count", 0);
    me.be_escaped_count = m.optInt("be_escaped_count", 0);
    me.win_count = m.optInt("win_count", 0);
    me.seat_id = m.optInt("seat_id", 0);
    const int32_t fan = m.optInt("fan", 0);
    // Without its own seat the table cannot place anybody: nothing is opened or posted.
    if (me.seat_id < 1 || me.seat_id > 3)
      throw std::runtime_error("seat_id " + std::to_string(me.seat_id) + " is not a seat of the table");
    std::vector<UserDto> others;
    for (const BodyValue& entry : m.array("user_infos")) others.push_back(userOf(BodyReader(entry)));

    // The panel is opened ahead of the events below, so that its views exist by the time the seats
    // are filled.
    openTable();
    // Only a reply with first equal to 1 opens this one, and only while no instance exists, so a
    // repeated reply does not open a second.
    if (first == 1 && !DDZSelectBase::Instance.get())
      if (DDZSelectBaseOpener* base = DDZSelectBaseOpener::Instance.get()) base->open();
    // An absent fan is read as 0 and posts nothing, which leaves the number on display as it was.
    if (fan > 0) Dispatch(AreaCode::UI, UIEvent::SET_FAN_NUM, fan);
    // The seat is stored before the players' data go out, so code that reacts to those events
    // already finds it set.
    if (DDZGameOpener* o = opener()) o->myseatId = me.seat_id;
    Dispatch(AreaCode::UI, UIEvent::SET_MY_PLAER_DATA, me);
    for (const UserDto& other : others) {
      // A bad seat skips this one player only; the rest of the list is still placed.
      if (!seatKnown(other.seat_id, type)) continue;
      // The seat just read from this body is the reference here, not mySeat(). Relative seat 1 is
      // the left neighbour and 2 the right one; another result is posted to nobody.
      const int32_t relative = ddz::relativeSeat(other.seat_id, me.seat_id);
      if (relative == 1) Dispatch(AreaCode::UI, UIEvent::SET_LEFT_PLAYER_DATA, other);
      if (relative == 2) Dispatch(AreaCode::UI, UIEvent::SET_RIGHT_PLAYER_DATA, other);
    }
  });
}

// Handles what one player does in the table's seats: action 1 fills a neighbour's plate, 2 marks
// the player ready, 4 takes the player away, and other numbers post nothing.
void SocketBaseModel::OnReceivekc(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // This test has to precede the reads below: they demand user_id and action, which a refusal
    // for lack of money is not required to carry.
    if (m.has("not_enough_money")) {
      ResultTips::ShowToastUI(m.asText("not_enough_money"), nullptr, std::string());
      Dispatch(AreaCode::UI, UIEvent::LEAVE_GAME);
      return;
    }
    const int32_t userId = m.asInt("user_id");
    const int32_t action = m.asInt("action");
    const int32_t own = User::instance ? User::instance->user_id : 0;
    // The user's own arrival and departure are dropped here, but the user's own action 2 goes on,
    // so the ready mark is posted for the user as for the others.
    if (userId == own && (action == 1 || action == 4)) return;
    UserDto u;
    // The seat is demanded for every action, although only action 1 uses it; the remaining members
    // may be absent, as the other actions need no more than the user id.
    u.seat_id = m.asInt("seat_id");
    u.user_id = userId;
    u.nickname = m.optText("nickname", {});
    u.total_count = m.optInt("total_count", 0);
    u.escape_count = m.optInt("escape_count", 0);
    u.be_escaped_count = m.optInt("be_escaped_count", 0);
    u.win_count = m.optInt("win_count", 0);
    u.role = m.optInt("role", 0);
    u.money = m.optInt("money", 0);
    switch (action) {
      case 4: Dispatch(AreaCode::UI, UIEvent::PLAYER_LEAVE, userId); break;
      case 2:
        Dispatch(AreaCode::UI, UIEvent::PLAYER_READY, userId);
        Dispatch(AreaCode::UI, UIEvent::HIDE_TIMER_PANEL, userId);
        break;
      case 1: {
        if (!seatKnown(u.seat_id, type)) return;
        const int32_t relative = ddz::relativeSeat(u.seat_id, mySeat());
        if (relative == 1) Dispatch(AreaCode::UI, UIEvent::SET_LEFT_PLAYER_DATA, u);
        if (relative == 2) Dispatch(AreaCode::UI, UIEvent::SET_RIGHT_PLAYER_DATA, u);
        break;
      }
      default: break;
    }
  });
}

// Announces whose turn it is: kind 1 offers the landlord bid, kind 2 the play of cards. Only the
// user on turn gets the buttons, while the timer is posted whoever's turn it is.
void SocketBaseModel::OnReceivekd(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t kind = m.asInt("kind");
    const int32_t seat = m.asInt("seat_id");
    const int32_t userId = m.optInt("user_id", 0);
    // Posted before the kind is looked at, so the marks of the previous step are cleared before
    // new buttons and timers appear, and also for a kind that brings neither.
    Dispatch(AreaCode::UI, UIEvent::PLAYER_HIDE_STATE);
    if (kind == 1) {
      if (seat == mySeat()) Dispatch(AreaCode::UI, UIEvent::SHOW_GRAB_BUTTON, true);
      Dispatch(AreaCode::UI, UIEvent::SHOW_TIMER_PANEL, TimeDto{userId, 20, 0, 2});
    } else if (kind == 2) {
      // The same pair of flags that OnReceiveki sends when the user opens a round, that is when
      // the previous and the next seat are both the user's.
      if (seat == mySeat()) Dispatch(AreaCode::UI, UIEvent::SHOW_DEAL_BUTTON, OprDto{true, false});
      Dispatch(AreaCode::UI, UIEvent::SHOW_TIMER_PANEL, TimeDto{userId, 20, 0, 4});
    }
  });
}

void SocketBaseModel::OnReceivekf(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // Read for its presence alone: the value is dropped, but a body without the member is refused
    // before anything is posted.
    m.asInt("seat_id");
    const int32_t point = m.asInt("point");
    const int32_t userId = m.optInt("user_id", 0);
    Dispatch(AreaCode::UI, UIEvent::SET_CURR_POINT, point);
    Dispatch(AreaCode::UI, UIEvent::HIDE_TIMER_PANEL, userId);
  });
}

void SocketBaseModel::OnReceivekx(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // Demanded but not used further; the turn is taken from user_id instead.
    m.asInt("next_seatid");
    const int32_t point = m.asInt("point");
    const int32_t userId = m.optInt("user_id", 0);
    Dispatch(AreaCode::UI, UIEvent::SET_BEI_NUM, point);
    // The point is shown to everybody through SET_BEI_NUM, but the next call is offered only when
    // user_id is the user's own. Without a User object the offer is skipped and the timer still
    // starts.
    if (User::instance && userId == User::instance->user_id) Dispatch(AreaCode::UI, UIEvent::SHOW_NEXT_CALL, point);
    Dispatch(AreaCode::UI, UIEvent::SHOW_TIMER_PANEL, TimeDto{userId, 20, 0, 2});
  });
}

void SocketBaseModel::OnReceivekg(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t kind = m.asInt("kind");
    const CardList cards = ddz::cardsFromText(m.optText("cards", {}));
    // Only kind 1 deals a hand; other kinds end here, after their members have been read.
    if (kind != 1) return;
    // The cards in the body are the user's, so only this event carries a list. The neighbours'
    // events go out without a payload.
    Dispatch(AreaCode::CHARACTER, CharacterEvent::INIT_MY_CARD, cards);
    Dispatch(AreaCode::CHARACTER, CharacterEvent::INIT_LEFT_CARD);
    Dispatch(AreaCode::CHARACTER, CharacterEvent::INIT_RIGHT_CARD);
  });
}

// Shows the result of the bidding. The new role and the table cards depend on no seat, so they are
// posted before the seat is checked; only the cards added to a hand need a valid one.
void SocketBaseModel::grabLandlordBro(int32_t seat_id, const GrabDto& dto) {
  Dispatch(AreaCode::UI, UIEvent::PLAY_CHANGE_IDENTITY, dto.userId);
  Dispatch(AreaCode::UI, UIEvent::SET_TABLE_CARD, dto.TableCardList);
  if (!seatKnown(seat_id, "ki")) return;
  // The hand receives the whole dto, not just the table cards, so its view can use the player's
  // cards from the same reply.
  Dispatch(AreaCode::CHARACTER,
           byRelativeSeat(seat_id, CharacterEvent::ADD_MY_CARD, CharacterEvent::ADD_LEFT_CARD, CharacterEvent::ADD_RIGHT_CARD), dto);
}

void SocketBaseModel::dealBro(int32_t seat_id, const CardList& selectCards, const CardList& remindCardsList) {
  // The check covers both events below, so a bad seat changes neither the hand nor the desk and
  // the two stay in step.
  if (!seatKnown(seat_id, "ki")) return;
  // Despite the event's name the payload is the "remind_card" list of the reply, not the cards
  // played; those go to the desk with the next event.
  Dispatch(AreaCode::CHARACTER,
           byRelativeSeat(seat_id, CharacterEvent::REMOVE_MY_CARD, CharacterEvent::REMOVE_LEFT_CARD,
                          CharacterEvent::REMOVE_RIGHT_CARD),
           remindCardsList);
  Dispatch(AreaCode::CHARACTER, CharacterEvent::UPDATE_SHOW_DESK, DealCardDto{seat_id, selectCards});
}

// Builds the clip's name from the type of the play. Only singles, pairs and connected threes have
// a clip per weight; the other types share one clip whatever their rank.
void SocketBaseModel::playVideo(int32_t cardType, int32_t weight) {
  std::string name;
  const std::string w = std::to_string(weight);
  switch (cardType) {
    // With weight 14 a single gives "Fight/Woman_14" and a pair "Fight/Woman_dui14".
    case DDZCardsTool::_TYPE_SINGLE: name = "Woman_" + w; break;
    case DDZCardsTool::_TYPE_DOUBLE: name = "Woman_dui" + w; break;
    case DDZCardsTool::_TYPE_THREE_SINGLE: name = "Woman_sandaiyi"; break;
    case DDZCardsTool::_TYPE_THREE_DOUBLE: name = "Woman_sandaiyidui"; break;
    case DDZCardsTool::_TYPE_CONNECT_SINGLE: name = "Woman_shunzi"; break;
    case DDZCardsTool::_TYPE_CONNECT_DOUBLE: name = "Woman_liandui"; break;
    case DDZCardsTool::_TYPE_CONNECT_THREE: name = "Woman_tuple" + w; break;
    case DDZCardsTool::_TYPE_CONNECT_THREE_SINGLE:
    case DDZCardsTool::_TYPE_CONNECT_THREE_DOUBLE: name = "Woman_feiji"; break;
    case DDZCardsTool::_TYPE_BOMB: name = "Woman_zhadan"; break;
    case DDZCardsTool::_TYPE_ROCKET: name = "Woman_wangzha"; break;
    default: break;
  }
  Dispatch(AreaCode::AUDIO, AudioEvent::PLAY_EFFECT_AUDIO, "Fight/" + name);
}

// Kind 2 settles the landlord and kind 1 is a turn of play, either cards or a pass. Most members
// are optional because the two kinds fill different ones; those that a branch cannot do without
// are demanded inside it.
void SocketBaseModel::OnReceiveki(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t kind = m.asInt("kind");
    const std::string cards = m.optText("cards", {});
    const int32_t seat = m.optInt("seat_id", 0);
    const int32_t lairdSeat = m.optInt("laird_seat", 0);
    const int32_t lairdUser = m.optInt("laird_userid", 0);
    m.optInt("bomb_count", 0);
    const int32_t preSeat = m.optInt("pre_seat_id", 0);
    const int32_t nextSeat = m.optInt("next_seat_id", 0);
    const int32_t nextUser = m.optInt("next_user_id", 0);
    const int32_t userId = m.optInt("user_id", 0);
    if (kind == 2) {
      // Both card lists are converted before grabLandlordBro posts anything, so a body without
      // "player_card" changes nothing on the table.
      GrabDto grab{lairdUser, ddz::cardsFromText(cards), ddz::cardsFromText(m.asText("player_card"))};
      grabLandlordBro(lairdSeat, grab);
      return;
    }
    if (kind != 1) return;
    // The card list starts as nullopt and stays so on a pass, which lets the receiver tell a pass
    // from a play.
    LastDealInfo last{preSeat, nextSeat, std::nullopt};
    if (cards.empty()) {
      Dispatch(AreaCode::AUDIO, AudioEvent::PLAY_EFFECT_AUDIO, std::string("Fight/Woman_buyao1"));
    } else {
      const CardList played = ddz::cardsFromText(cards);
      // Read before the sound and the card events, so a play without "remind_card" ends here with
      // nothing heard or shown.
      const CardList kept = ddz::cardsFromText(m.asText("remind_card"));
      std::vector<int32_t> codes;
      for (const CardDto& c : played) codes.push_back(c.card_id);
      last.cardInts = codes;
      const std::vector<int32_t> ranks = DDZCardsTool::arrayChangeArray(codes);
      // Type and weight are worked out from the ranks, not the card ids; the weight is the first
      // rank in the converted list.
      playVideo(DDZCardsTool::getCardsType(ranks), ranks.front());
      dealBro(seat, played, kept);
    }
    // Follows the change of hand and desk, so the record of the last play is updated once the
    // cards themselves have moved.
    Dispatch(AreaCode::CHARACTER, CharacterEvent::LAST_SHOW_CARDS, last);
    const bool mine = nextSeat == mySeat();
    // The second flag is true only if the user must answer somebody else's cards. For a user in
    // seat 2, pre_seat_id 1 and next_seat_id 2 give {true, true}, while 2 and 2 give {true,
    // false}. When another seat is next, {false, false} is sent so the buttons follow that as
    // well.
    Dispatch(AreaCode::UI, UIEvent::SHOW_DEAL_BUTTON, OprDto{mine, mine && preSeat != nextSeat});
    // The timer of the player who has just acted is hidden before the next one is shown; in
    // reverse order, a player acting twice in a row would lose the new timer.
    Dispatch(AreaCode::UI, UIEvent::HIDE_TIMER_PANEL, userId);
    // The last value is 4 when the next player opens a round, as for kind 2 in OnReceivekd, and 3
    // when there are cards to answer.
    Dispatch(AreaCode::UI, UIEvent::SHOW_TIMER_PANEL, TimeDto{nextUser, 20, 0, preSeat == nextSeat ? 4 : 3});
  });
}

void SocketBaseModel::updateGameData(int32_t seat_id, const InventorySystem::GameData& gameData) {
  if (!seatKnown(seat_id, "kj")) return;
  Dispatch(AreaCode::UI,
           byRelativeSeat(seat_id, UIEvent::UPDATA_MY_GAMEDATA, UIEvent::UPDATA_LEFT_GAMEDATA, UIEvent::UPDATA_RIGHT_GAMEDATA),
           gameData);
}

// Needs the complete list of winners, because the user's id is looked up in it to choose the
// sound; OnReceivekj therefore calls this after its loop.
void SocketBaseModel::overBro(const OverDto& overDto) {
  const int32_t own = User::instance ? User::instance->user_id : 0;
  const bool won = std::find(overDto.WinUIdList.begin(), overDto.WinUIdList.end(), own) != overDto.WinUIdList.end();
  Dispatch(AreaCode::AUDIO, AudioEvent::PLAY_EFFECT_AUDIO, std::string(won ? "Fight/MusicEx_win" : "Fight/MusicEx_Lose"));
  Dispatch(AreaCode::UI, UIEvent::SHOW_OVER_PANEL, overDto);
  Dispatch(AreaCode::UI, UIEvent::SHOW_TIMER_PANEL, TimeDto{own, 10, 0, 5});
}

// Ends a game: each player's new figures go to the seat and into the result, then the cards are
// cleared away, and the result panel comes last.
void SocketBaseModel::OnReceivekj(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    OverDto over;
    const int32_t kind = m.asInt("kind");
    m.optInt("user_id", 0);
    const std::string nickname = m.optText("nickname", {});
    m.optInt("score", 0);
    m.optInt("seat_id", 0);
    for (const BodyValue& value : m.array("score_stat")) {
      const BodyReader e(value);
      InventorySystem::GameData d;
      d.userId = e.asInt("user_id");
      d.seat = e.asInt("seat_id");
      d.nickname = e.asText("nickname");
      d.score = e.asInt("score");
      // The names cross here: gcoin takes the body's "money", while the field money takes
      // "addMoney", which is 0 when absent.
      d.gcoin = e.asInt("money");
      d.exp = e.asInt("exp");
      d.money = e.optInt("addMoney", 0);
      if (e.asInt("win") == 1) over.WinUIdList.push_back(d.userId);
      updateGameData(d.seat, d);
      // An entry with an unknown seat updates no plate, but it still counts in the result list and
      // among the winners.
      over.resultList.push_back(d);
      Dispatch(AreaCode::UI, UIEvent::HIDE_TIMER_PANEL, d.userId);
    }
    for (int code : {CharacterEvent::HIDE_RIGHT_CARD, CharacterEvent::HIDE_LEFT_CARD, CharacterEvent::HIDE_MY_CARD,
                     CharacterEvent::CLEAR_LAST_SHOW, CharacterEvent::HIDE_DESK})
      Dispatch(AreaCode::CHARACTER, code);
    Dispatch(AreaCode::UI, UIEvent::HIDE_TABLE_CARD);
    over.kind = kind;
    over.nickname = nickname;
    overBro(over);
  });
}

void SocketBaseModel::OnReceivekm(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const int32_t chatType = m.asInt("chat_type");
    // One number picks both the text and the sound: chat_type 3 shows getContent(3) and plays
    // "Chat/Chat_3".
    Dispatch(AreaCode::UI, UIEvent::PLAYER_CHAT, ChatDto{userId, chatType, DDZConstant::getContent(chatType)});
    Dispatch(AreaCode::AUDIO, AudioEvent::PLAY_EFFECT_AUDIO, "Chat/Chat_" + std::to_string(chatType));
  });
}

// The Dou Di Zhu table's status: a table that lists the user opens (or stays open) and learns
// whether a game runs. The status plates above the room's tables come with the table plates.
void SocketBaseModel::OnReceivekt(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t status = m.asInt("game_status_client");
    m.asInt("action");
    const std::string desk = m.asText("desk_id");
    const int32_t own = User::instance ? User::instance->user_id : 0;
    for (const BodyValue& user : m.array("users"))
      if (BodyReader::toInt(user, "users") == own) {
        // The panel is opened before the status is posted, so a table that was closed until now
        // also learns it.
        openTable();
        Dispatch(AreaCode::UI, UIEvent::GAME_STATUS, status);
        // One match is enough; a list naming the user twice does not post the status twice.
        break;
      }
    // Runs whether or not the user is in the list, since the table's plate in the room changes for
    // onlookers too.
    applyTableStatus("DDZGameTable", desk, status);
  });
}

}  // namespace lumivale
