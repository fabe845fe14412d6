// The quiz table's commands: seating in the waiting room, the questions, the judged answers with
// their marks over the seat rows, and the end of a game.

#include "commands/socket_base_model.h"
#include "core/bus/body_reader.h"
#include "core/state/user.h"
#include "engine/transform.h"
#include "games/quiz/quiz_table.h"
#include "inventory/items/count_dialog.h"
#include "ui/prefabs.h"

namespace lumivale {

namespace {

using InventorySystem::GameData;

// Every player row has the seat, the user, the name and the score; the waiting room's rows also
// carry the sex and the ready mark, the question's rows the sex only, the result's neither.
struct RowMembers {
  // The defaults fit the waiting room's rows; callers switch off the members their message does
  // not carry, so that seated does not ask for them.
  bool sex = true, ready = true;
};

GameData seated(const BodyReader& r, RowMembers has) {
  GameData d;
  d.seat = r.asInt("seat_id");
  d.userId = r.asInt("user_id");
  d.nickname = r.asText("nickname");
  d.score = r.asInt("score");
  if (has.sex) d.sex = r.asInt("sex");
  if (has.ready) d.is_ready = r.asInt("is_ready");
  return d;
}

std::vector<GameData> seatedList(const BodyArray& list, RowMembers has = {}) {
  std::vector<GameData> out;
  for (const BodyValue& entry : list) out.push_back(seated(BodyReader(entry), has));
  return out;
}

struct Question {
  std::string text, a, b, c, d;
};

Question questionOf(const BodyReader& q) {
  Question out;
  out.text = q.asText("question_item");
  out.a = q.asText("answer1");
  out.b = q.asText("answer2");
  out.c = q.asText("answer3");
  out.d = q.asText("answer4");
  // Read with the other members, but its value is not passed on to the dialogs.
  q.asText("question_desc");
  return out;
}

// The two dialogs are updated independently, and one that is not open is skipped. A caller that
// needs them must therefore open the panel first, as OnReceivexd does.
void show(const Question& q, int32_t seconds) {
  if (QuestionSetting* view = QuestionSetting::Instance.get()) view->initQuestion(q.text, q.a, q.b, q.c, q.d);
  if (AnswerGameSetting* panel = AnswerGameSetting::Instance.get()) panel->setTotalTime(static_cast<float>(seconds));
}

// Does nothing if the room is already open. Without an opener no room appears, so callers look the
// instance up again afterwards and check it.
void openWaitingRoom() {
  if (AnswerGamePrepaer::Instance.get()) return;
  if (AnswerGameOpener* opener = AnswerGameOpener::Instance.get()) {
    opener->openPanel();
    opener->hideOprUI();
  }
}

}  // namespace

// The message gives only the seat and score of the user's own row; identity, sex and name come
// from the local user record. The own row goes first, so two entries in "user_infos" make a list
// of three.
void SocketBaseModel::OnReceivexa(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    GameData me;
    if (User::instance) {
      me.userId = User::instance->user_id;
      me.sex = User::instance->sex;
      me.nickname = User::instance->nickname;
    }
    me.seat = m.asInt("seat_id");
    me.score = m.asInt("score");
    std::vector<GameData> list{me};
    for (GameData& d : seatedList(m.array("user_infos"))) list.push_back(std::move(d));
    openWaitingRoom();
    if (AnswerGamePrepaer* room = AnswerGamePrepaer::Instance.get()) room->ShowItems(list);
  });
}

// One seat's change in the waiting room. Action 4 removes the seat, 2 shows it as ready, and any
// other value shows it as not ready: action 2 for seat 3 passes a row with is_ready 1, action 4
// removes seat 3.
void SocketBaseModel::OnReceivexc(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    GameData d;
    d.seat = m.asInt("seat_id");
    // -1 marks a score the message left out, which keeps it apart from a score of 0.
    d.score = m.optInt("score", -1);
    d.userId = m.asInt("user_id");
    d.sex = m.optInt("sex", -1);
    d.nickname = m.optText("nickname", "");
    const int32_t action = m.asInt("action");
    d.is_ready = action == 2 ? 1 : 0;
    AnswerGamePrepaer* room = AnswerGamePrepaer::Instance.get();
    if (!room) return;
    if (action == 4) room->remveItem(d.seat);
    else room->ShowItems({d});
  });
}

// The whole body is read before any dialog is touched, so a malformed message does not leave the
// table half switched over. After that the game panel is opened and filled, and the waiting room
// is closed.
void SocketBaseModel::OnReceivexd(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const std::vector<GameData> players = seatedList(m.array("user_infos"), {.sex = true, .ready = false});
    const int32_t seconds = m.asInt("game_time");
    const Question q = questionOf(m.object("question_info"));
    if (!AnswerGameSetting::Instance.get())
      if (AnswerPanelOpener* opener = AnswerPanelOpener::Instance.get()) opener->openPanel();
    // Looked up anew, since the instance may have come into being with openPanel just above.
    if (AnswerGameSetting* panel = AnswerGameSetting::Instance.get()) panel->ShowItems(players);
    if (AnswerGamePrepaer* room = AnswerGamePrepaer::Instance.get()) InventorySystem::closeDialog(room->gameObject());
    show(q, seconds);
  });
}

// Marks one seat's answer and updates its score. A value of is_true other than 0 or 1 gives no
// mark, but the score is still set.
void SocketBaseModel::OnReceivexi(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t seat = m.asInt("seat_id");
    const int32_t user = m.asInt("user_id");
    AnswerGameSetting* panel = AnswerGameSetting::Instance.get();
    InventorySystem::AnswerGameItem* row = panel ? panel->getItem(seat) : nullptr;
    const int32_t isTrue = m.asInt("is_true");
    if (row && (isTrue == 0 || isTrue == 1)) {
      engine::Ref<engine::GameObject>& kept = isTrue == 1 ? dui_fl : cuo_fl;
      // The template is loaded on first use and kept in the member, so later marks of the same
      // kind are instantiated from it.
      if (!kept) kept = ui::Prefabs::Template(isTrue == 1 ? "Prefabs/dui" : "Prefabs/cuo");
      if (engine::GameObject* original = kept.get())
        if (engine::GameObject* mark = ui::Prefabs::Instantiate(*original, &row->gameObject())) {
          mark->transform().setLocalScale(glm::vec3(2));
          mark->setLayer(row->gameObject().layer());
          // Relative to the seat row, which is the mark's parent.
          mark->transform().setLocalPosition({0, -50, -50});
          StartCoroutine(TimerDestroy(mark, 2));
          // Remembered as well as timed: the mark goes after two seconds, or sooner if OnReceivexn
          // brings the next question.
          rightOrWrongObj.emplace_back(mark);
        }
    }
    const int32_t score = m.asInt("current_score");
    const std::string answer = m.asText("answer");
    if (panel) panel->setUserScore(seat, score);
    // Other players' answers change their score but not the question on screen. Without a
    // signed-in user the comparison is with 0.
    if (user == (User::instance ? User::instance->user_id : 0))
      if (QuestionSetting* view = QuestionSetting::Instance.get()) view->Correcting(answer);
  });
}

// Shows the correct marking without any check of a user, unlike the judged answer in OnReceivexi.
void SocketBaseModel::OnReceivexw(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const std::string answer = BodyReader(*body).asText("answer");
    if (QuestionSetting* view = QuestionSetting::Instance.get()) view->Correcting(answer);
  });
}

void SocketBaseModel::OnReceivexn(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    // A mark whose timer has already run out leaves an empty reference here, so each is checked
    // before it is destroyed.
    for (auto& mark : rightOrWrongObj)
      if (engine::GameObject* o = mark.get()) engine::GameObject::Destroy(o);
    rightOrWrongObj.clear();
    const BodyReader m(*body);
    const Question q = questionOf(m.object("next_question"));
    show(q, m.asInt("game_time"));
  });
}

void SocketBaseModel::OnReceivexq(const std::string& type, const std::any& param) {
  // The body is unpacked and nothing further is done with it; neither the table nor its dialogs
  // change.
  guarded(type, [&] { dealJson(param); });
}

// Leads from the game back to the waiting room: the game panel closes, the room is filled from
// "leave_players", and the result dialog opens with the scores. Kind 2 names a player who escaped
// and shows no winner; every other kind may name a winner.
void SocketBaseModel::OnReceivexj(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    if (AnswerGameSetting* panel = AnswerGameSetting::Instance.get()) InventorySystem::closeDialog(panel->gameObject());
    const BodyReader m(*body);
    const int32_t kind = m.asInt("kind");
    const std::vector<GameData> left = seatedList(m.array("leave_players"));
    openWaitingRoom();
    if (AnswerGamePrepaer* room = AnswerGamePrepaer::Instance.get()) room->ShowItems(left);
    const std::vector<GameData> scores = seatedList(m.array("score_stat"), {.sex = false, .ready = false});
    if (!AnswerGameScore::Instance.get())
      if (AnswerScoreOpener* opener = AnswerScoreOpener::Instance.get()) opener->openPanel();
    AnswerGameScore* result = AnswerGameScore::Instance.get();
    if (kind == 2) {
      m.optInt("seat_id", 0);
      const bool named = m.has("escape_nickname");
      const std::string fled = named ? m.asText("escape_nickname") : std::string();
      if (result) {
        // Without a name the tips text is left as it is, not replaced by an empty one.
        if (named) result->initTipsText(fled);
        result->hideWinnerImg();
      }
    } else {
      const bool named = m.has("winner");
      const int32_t winner = named ? m.asInt("winner") : 0;
      if (result) {
        // The result dialog is reused if it is already open, so this branch clears the text that a
        // kind 2 result may have put there.
        result->clearText();
        if (named) result->showWinnerImg(winner);
      }
    }
    if (result) result->ShowItems(scores);
  });
}

}  // namespace lumivale
