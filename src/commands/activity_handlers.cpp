// The activities' commands: the turntable offered to another player, the daily prize wheel, fishing at the spots of a room (the spots' clips for every client, the
// fisher's popups) and its captcha check.

#include "commands/socket_base_model.h"
#include "core/bus/body_reader.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "farm/activities/activity_parts.h"
#include "farm/activities/captcha/chest_box_valid.h"
#include "farm/activities/fishing/fish_game_manager.h"
#include "farm/activities/fishing/fish_popups.h"
#include "farm/activities/fishing/fish_records.h"
#include "farm/activities/fishing/fish_status.h"
#include "farm/activities/turntable/turn_table_spin.h"
#include "core/records/item_entry_reader.h"
#include "farm/activities/wheel/fortunate_grid.h"

namespace lumivale {

namespace {

// The game need not be open, in which case this does nothing. Callers can therefore use it without
// checking first.
void closeReelGame() {
  if (FishGameManager* game = FishGameManager::Instance.get()) game->close();
}

// Splits a fishing event by whose it is. With status 2 and clip "fishing", another player's seat
// plays "fishing" and the status is ignored; for the signed-in user the popup shows status 2 and
// the clip is ignored.
void fishingState(const BodyReader& m, int32_t status, const char* clip) {
  const int32_t userId = m.asInt("user_id");
  const std::string seat = m.asText("seat_id");
  if (!activity::isOwn(userId)) {
    fishing::playSpot(seat, clip);
    return;
  }
  // The popup is only updated, not opened, here. If it isn't there, the event is dropped for the
  // fisher.
  if (FishStatuManager* popup = FishStatuManager::Instance.get()) popup->showInfo(seat, status);
}

}  // namespace

// Opens the turntable panel if needed, fills in the two players, then adds the prizes one by one.
// Each step that needs the panel is skipped when there is none.
void SocketBaseModel::OnReceiveqx(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    m.asInt("scene_id");
    const std::string targetNickname = m.asText("target_nickname");
    const int32_t targetId = m.asInt("target_id");
    m.asInt("item_id");
    const int32_t senderId = m.asInt("sender_id");
    // The opener is used only when no panel exists, so a repeated message reuses the open one
    // instead of opening a second.
    if (!TurnTableCircleListGrid::Instance.get())
      if (TurnTableOperner* opener = TurnTableOperner::Instance.get()) opener->open(targetId);
    // The instance is looked up again because open() may just have brought the panel into being; a
    // pointer taken before that call would still be null.
    TurnTableCircleListGrid* panel = TurnTableCircleListGrid::Instance.get();
    if (panel) panel->showTurnTableInfo(senderId, targetId, targetNickname);
    ItemEntryReader::forEachEntry(m.array("item_list"), "qx", [&](const BodyValue& entry) {
      ProdutItemPtr prize = ItemEntryReader::readSuitPart(entry);
      // The sprite is loaded by a coroutine, so the panel may receive the prize below before its
      // picture is there. Loading starts even without a panel.
      StartCoroutine(prize->loadSprite());
      if (panel) panel->AddOneItem(prize);
    });
  });
}

void SocketBaseModel::OnReceiveqy(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    // No member of the body is used, but a message without a body must not close the panel.
    if (!dealJson(param)) return;
    if (TurnTableCircleListGrid* panel = TurnTableCircleListGrid::Instance.get()) panel->closePopup();
  });
}

// The result is shown only on a panel that is already open; this handler doesn't open one.
// `item_id` is read and its value dropped.
void SocketBaseModel::OnReceiveqz(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    m.asInt("item_id");
    const std::string itemName = m.asText("get_item_name");
    const int32_t winnerId = m.asInt("user_id");
    const std::string winnerNickname = m.asText("nickname");
    const int32_t prizeId = m.asInt("get_item_id");
    if (TurnTableCircleListGrid* panel = TurnTableCircleListGrid::Instance.get())
      panel->initSpinResult(prizeId, itemName, winnerId, winnerNickname);
  });
}

void SocketBaseModel::OnReceivebr(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const std::string spId = m.asText("sp_id");
    const int32_t amount = m.asInt("amount");
    const std::string name = m.asText("name");
    // The name goes between the id and the amount, although it is read last.
    if (FortunateGrid* wheel = FortunateGrid::Instance.get()) wheel->initSpinResult(spId, name, amount);
  });
}

void SocketBaseModel::OnReceivebq(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const int32_t minutes = BodyReader(*body).asInt("minutes");
    // Only a positive count is turned into seconds: 5 becomes 300, while 0 and -1 reach the opener
    // unchanged.
    if (FortunateOpener* opener = FortunateOpener::Instance.get()) opener->setMyTime(minutes > 0 ? minutes * 60 : minutes);
  });
}

// A cast by any player. All listed spots change on every client that gets the message; the popups
// below the ownership check are for the fisher alone.
void SocketBaseModel::OnReceivefu(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    // A seat whose spot is not in this room is skipped; the others still show the cast.
    std::vector<std::string> seats;
    // All seats are collected before any clip plays, so an entry that fails to read stops the
    // handler before a single spot has changed.
    for (const BodyValue& entry : m.array("list")) seats.push_back(BodyReader(entry).asText("seat_id"));
    fishing::playSpots(seats, "waiting");
    if (!activity::isOwn(userId)) return;
    // The panel is opened before the status popup is looked up, so a popup created by the opening
    // is found by the next line and gets its first status.
    if (FishStatuOpener* opener = FishStatuOpener::Instance.get()) opener->openStatusPanel();
    // No seat is passed, unlike in fishingState, since one cast may cover several seats. Status 1
    // comes before the 2 of a bite and the 3 of an escape.
    if (FishStatuManager* status = FishStatuManager::Instance.get()) status->showInfo(std::nullopt, 1);
    if (FishGameBegin* begin = FishGameBegin::Instance.get()) begin->close();
  });
}

// A bite ("fv") and an escape ("fr"): the fisher's status popup shows it, another fisher's spot
// changes its looks.
void SocketBaseModel::OnReceivefv(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    if (const Message* body = dealJson(param)) fishingState(BodyReader(*body), 2, "fishing");
  });
}

void SocketBaseModel::OnReceivefr(const std::string& type, const std::any& param) {
  // The clip is the one a cast starts with, so after an escape the spot looks as it did before the
  // bite.
  guarded(type, [&] {
    if (const Message* body = dealJson(param)) fishingState(BodyReader(*body), 3, "waiting");
  });
}

// The end of one catch. The fisher gets a toast or a prize popup and the reel game closes; the
// spot goes idle for everyone, the fisher included, unlike in fishingState.
void SocketBaseModel::OnReceivefx(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const int32_t result = m.asInt("result");
    // The fish's id and name may be left out and are then empty, so a result without a catch can
    // be read as well.
    const std::string spId = m.optText("sp_id", "");
    const std::string fishName = m.optText("fish_name", "");
    const std::string seat = m.asText("seat_id");
    if (activity::isOwn(userId)) {
      if (result == 2) activity::toast("真是遗憾，鱼儿溜走了。");
      if (result == 1) {
        // The popup is opened first and looked up afterwards, so that showInfo finds the instance
        // the opening may have created.
        if (FishGetTipOpener* opener = FishGetTipOpener::Instance.get()) opener->openTipPanel();
        if (FishGetTipManager* tip = FishGetTipManager::Instance.get()) tip->showInfo(spId, "恭喜你获得一条" + fishName);
      }
      // Runs for every result, so a value other than 1 or 2 closes the game without a message.
      closeReelGame();
    }
    fishing::playSpot(seat, "idle");
  });
}

// Ends the fishing itself: the fisher's status popup quits, and the spot goes idle for every
// client.
void SocketBaseModel::OnReceivefy(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    if (activity::isOwn(userId)) {
      if (FishStatuManager* status = FishStatuManager::Instance.get()) status->quiteGame();
      // `type` is read only for the fisher. The value 1 adds the dialog saying that the bait is
      // used up; any other ends the fishing without one.
      if (m.asInt("type") == 1)
        if (ResultTips* dialog = TipsOpener::confirmDialog()) dialog->init("饵料被用完了", ResultTips::ResultMessageType::Null);
    }
    fishing::playSpot(m.asText("seat_id"), "idle");
  });
}

void SocketBaseModel::OnReceivefw(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const int32_t amount = BodyReader(*body).asInt("amount");
    // With no reel game open the amount is dropped, not kept for the next game.
    if (FishGameManager* game = FishGameManager::Instance.get()) game->showDjNum(amount);
  });
}

void SocketBaseModel::OnReceiveff(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t kind = m.asInt("type");
    const std::string message = m.asText("message");
    // As with "fw", the answer matters only to an open reel game and is otherwise dropped.
    if (FishGameManager* game = FishGameManager::Instance.get()) game->setUseDJOrNot(kind, message);
  });
}

void SocketBaseModel::OnReceivefz(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    // Only the fisher is asked: a check meant for another player is not this user's to answer.
    if (!activity::isOwn(userId)) return;
    // The reel game is closed before the captcha opens, so the two are not on screen competing for
    // the fisher's input.
    closeReelGame();
    if (ChestBoxValidOpener* opener = ChestBoxValidOpener::Instance.get()) opener->openValid("", 2);
  });
}

void SocketBaseModel::OnReceivefi(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    // As in "qy", the body's presence is enough to close the captcha; its members aren't looked
    // at.
    if (!dealJson(param)) return;
    if (ChestBoxValidGrid* grid = ChestBoxValidGrid::Instance.get()) grid->close();
  });
}

}  // namespace lumivale
