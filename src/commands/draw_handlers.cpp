// The draw-and-guess commands: the seats of the waiting room, the turns with their roles, word,
// countdown and result, the drawer's operations and stroke points replayed on this board, the
// verdicts on guesses and the game's result.

#include "commands/socket_base_model.h"
#include "core/bus/body_reader.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/state/user.h"
#include "games/draw/draw_game_panels.h"
#include "games/draw/draw_guess_opener.h"
#include "games/draw/game_manager.h"

namespace lumivale {

namespace Logic = Tracewood::SketchAndFill::Logic;

namespace {

using InventorySystem::GameData;

DrawGuessOpener* opener() { return DrawGuessOpener::Instance.get(); }

// All six members are demanded, so one incomplete seat refuses the list it belongs to. OnReceiveOa
// uses this for the other players and OnReceiveOj for those back in the waiting room.
GameData seatRecord(const BodyReader& e) {
  GameData d;
  d.seat = e.asInt("seat_id");
  d.userId = e.asInt("user_id");
  d.nickname = e.asText("nickname");
  d.score = e.asInt("score");
  d.sex = e.asInt("sex");
  d.is_ready = e.asInt("is_ready");
  return d;
}

// The waiting room, opened (with the room's interface hidden) when it is not open.
DrawGamePrepaer* openWaitingRoom(bool hideRoomInterface) {
  // An open room is returned as it is, so hideRoomInterface has an effect only when this call does
  // the opening.
  if (DrawGamePrepaer* room = DrawGamePrepaer::Instance.get()) return room;
  DrawGuessOpener* o = opener();
  if (!o) return nullptr;
  // The panels are registered before the opener is asked for one of them.
  RegisterDrawGamePanels();
  o->openWaitingRoom();
  if (hideRoomInterface) o->hideOprUI();
  // Looked up again after opening; the result can still be null, which is why callers test it.
  return DrawGamePrepaer::Instance.get();
}

// The turn countdown of the last "Od": one at a time, stopped by the next.
class DrawTurnCountdown : public engine::Behaviour, public engine::NotCopied {};

// "答案:" + the word once a board with its hint text is shown.
engine::Task showWord(std::string word) {
  // Tries once per frame until a board is active and has its hint text, so a word that arrives
  // before the canvas is open is not lost. The board is fetched anew each time, as it may appear
  // between two frames. The word is taken by value because the wait outlives the caller.
  while (true) {
    Logic::GameManager* board = Logic::GameManager::instance();
    if (board && board->gameObject().activeInHierarchy())
      if (ui::Text* tip = board->guessTipText.get()) {
        tip->setText("答案:" + word);
        co_return;
      }
    co_await engine::nextFrame();
  }
}

}  // namespace

// Seats the user in the waiting room: the list handed over starts with the user's own record,
// followed by the others in the body's order.
void SocketBaseModel::OnReceiveOa(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    (void)m.value("seat");
    std::vector<GameData> list;
    GameData me;
    if (const User* user = User::instance.get()) {
      me.userId = user->user_id;
      me.sex = user->sex;
      me.nickname = user->nickname;
    }
    me.seat = m.asInt("seat_id");
    me.score = m.asInt("score");
    // The body tells nothing about the user's own readiness, so a fresh seat starts as not ready.
    me.is_ready = 0;
    list.push_back(me);
    for (const BodyValue& entry : m.array("user_infos")) list.push_back(seatRecord(BodyReader(entry)));
    if (DrawGamePrepaer* room = openWaitingRoom(true)) room->ShowItems(list);
  });
}

void SocketBaseModel::OnReceiveOb(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    // Only checks that the body has a numeric "money"; the value is not used.
    if (const Message* body = dealJson(param)) (void)BodyReader(*body).asInt("money");
  });
}

// Updates one seat of the waiting room and never opens the room: while it is closed, the push is
// read and dropped.
void SocketBaseModel::OnReceiveOc(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    GameData d;
    d.seat = m.asInt("seat_id");
    // -1 marks a score that the body does not hold, and sex is treated alike, so the absent value
    // differs from a real 0.
    d.score = m.optInt("score", -1);
    d.userId = m.asInt("user_id");
    d.sex = m.optInt("sex", -1);
    d.nickname = m.optText("nickname", "");
    const int32_t action = m.asInt("action");
    d.is_ready = action == 2 ? 1 : 0;
    DrawGamePrepaer* room = DrawGamePrepaer::Instance.get();
    if (!room) return;
    // Action 4 clears the seat by its number. Every other action passes the record on as a list of
    // one, with is_ready set only for action 2.
    if (action == 4)
      room->remveItem(d.seat);
    else
      room->ShowItems({d});
  });
}

// Starts a turn: the first one swaps the waiting room for the canvas, then the drawing tool is
// given to the drawer and taken from the others, and the countdown starts again.
void SocketBaseModel::OnReceiveOd(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    (void)m.asInt("seat_id");
    const int32_t drawer = m.asInt("user_id");
    const std::string tip = m.asText("draw_tip");
    const int32_t first = m.asInt("is_first");
    // This must happen before the board is looked up below, since on the first turn the board only
    // becomes active with the canvas.
    if (first == 1) {
      if (DrawGamePrepaer* room = DrawGamePrepaer::Instance.get()) room->close();
      if (DrawGuessOpener* o = opener()) o->openDrawCanvas();
    }
    Logic::GameManager* board = Logic::GameManager::instance();
    // Without an active board there is nothing to run the tool changes on, so the turn is dropped
    // here, countdown included.
    if (!board || !board->gameObject().activeInHierarchy()) return;
    const int32_t me = User::instance ? User::instance->user_id : 0;
    // The drawer gets no hint text from this push; the word itself comes with "Oz" through
    // setDrawContent.
    if (drawer == me) {
      board->StartCoroutine(board->enableDrawTool());
    } else {
      board->StartCoroutine(board->disableDrawTool());
      if (ui::Text* t = board->guessTipText.get()) t->setText("提示信息:" + tip);
    }
    // The countdown has a component of its own, so stopping all of that component's coroutines
    // ends the previous turn's countdown without touching those started on this object, such as
    // the wait for the word in OnReceiveOz.
    auto* countdown = gameObject().GetComponent<DrawTurnCountdown>();
    if (!countdown) countdown = gameObject().AddComponent<DrawTurnCountdown>();
    // Stop before start: otherwise the last turn's countdown would go on beside the new one.
    countdown->StopAllCoroutines();
    countdown->StartCoroutine(board->TimeDown());
  });
}

void SocketBaseModel::OnReceiveOz(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    (void)m.asInt("seat_id");
    (void)m.asInt("user_id");
    // Started as a coroutine because the board may not be open yet; the handler returns at once
    // and the word appears when the hint text is there.
    StartCoroutine(setDrawContent(m.asText("draw_content")));
  });
}

// Not a coroutine itself: it moves the word into the parameter of showWord, whose frame then owns
// it for the length of the wait.
engine::Task SocketBaseModel::setDrawContent(std::string draw_content) { return showWord(std::move(draw_content)); }

void SocketBaseModel::OnReceiveOs(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    (void)m.asInt("seat_id");
    const std::string word = m.asText("draw_content");
    // Unlike the word in OnReceiveOz, a result is not kept waiting: without an active board it is
    // dropped.
    if (Logic::GameManager* board = Logic::GameManager::instance(); board && board->gameObject().activeInHierarchy())
      board->showCurrentResult(word);
  });
}

void SocketBaseModel::OnReceiveOg(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const int32_t right = BodyReader(*body).asInt("is_right");
    // Only 1 and 0 bring a toast; another number passes in silence.
    if (right == 1) ResultTips::ShowToastUI("回答正确！", nullptr, RichText::HexColor::White);
    if (right == 0) ResultTips::ShowToastUI("回答错误！", nullptr, RichText::HexColor::White);
  });
}

// Ends the game: the canvas closes, the remaining players return to the waiting room, and the
// scores open over it.
void SocketBaseModel::OnReceiveOj(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // Closed before the rest of the body is read, so the canvas goes away even if a later member
    // turns out to be missing.
    if (DrawGuessOpener* o = opener()) o->closeDrawCanvas();
    const int32_t kind = m.asInt("kind");
    std::vector<GameData> players;
    for (const BodyValue& entry : m.array("leave_players")) players.push_back(seatRecord(BodyReader(entry)));
    // Here false leaves the room's interface alone when the waiting room has to be opened, unlike
    // the entry in OnReceiveOa.
    if (DrawGamePrepaer* room = openWaitingRoom(false)) room->ShowItems(players);
    std::vector<GameData> scores;
    for (const BodyValue& entry : m.array("score_stat")) {
      const BodyReader e(entry);
      GameData d;
      d.userId = e.asInt("user_id");
      d.seat = e.asInt("seat_id");
      d.nickname = e.asText("nickname");
      d.score = e.asInt("score");
      scores.push_back(d);
    }
    if (!DrawGameScore::Instance.get())
      if (DrawScoreOpener* scoreOpener = DrawScoreOpener::Instance.get()) scoreOpener->open();
    DrawGameScore* result = DrawGameScore::Instance.get();
    // Kind 2 names a player in the tip line if the body has a nickname; for the other kinds the
    // line is cleared, so that no name from an earlier game stays.
    if (kind == 2) {
      if (m.has("seat_id")) (void)m.optInt("seat_id", 0);
      if (m.has("nickname") && result) result->initTipsText(m.asText("nickname"));
    } else if (result) {
      result->clearText();
    }
    if (result) result->ShowItems(scores);
  });
}

void SocketBaseModel::OnReceiveOf(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t opertype = m.asInt("opertype");
    const std::string toolName = m.optText("toolName", "");
    const bool content = m.has("toolContentName");
    const std::string toolContentName = content ? m.asText("toolContentName") : std::string();
    // The thickness belongs to the tool content and is read only along with it; -1 stands for none
    // in both cases.
    const int32_t thicknessId = content ? m.optInt("thicknessId", -1) : -1;
    // Positions are numbers, whole or not (a stroke's begin carries 0, 0, 0).
    glm::vec3 position(0);
    // posx stands for the whole position: if it is there, posy and posz are demanded too, and if
    // it is absent the origin is used.
    if (m.has("posx")) position = {m.asFloat("posx"), m.asFloat("posy"), m.asFloat("posz")};
    if (DrawGuessOpener* opener = DrawGuessOpener::Instance.get())
      opener->operate(opertype, toolName, toolContentName, thicknessId, position);
  });
}

void SocketBaseModel::OnReceiveOh(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const glm::vec3 point{m.asFloat("posx"), m.asFloat("posy"), m.asFloat("posz")};
    // The point is only queued here, in the order of arrival. It is dropped when there is no
    // board, but unlike the turn handlers this does not ask for an active one.
    if (Logic::GameManager* board = Logic::GameManager::instance()) board->_receivePosQueue.Enqueue(point);
  });
}

}  // namespace lumivale
