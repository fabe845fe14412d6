// The quiz table's panels: joining and waiting, the questions with their one answer a question and
// the marks of the right and wrong options, the result, and leaving.

#include "core/bus/e_model_message.h"
#include "core/dialogs/bottom.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/net/network_manager.h"
#include "core/records/obj_property.h"
#include "engine/time.h"
#include "games/common/user_picture.h"
#include "games/quiz/quiz_table.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"

namespace lumivale {

namespace {

// A null reference is ignored, and SetActive is called only when the state would change, so
// repeating a call costs nothing.
void setActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* o = go.get(); o && o->activeSelf() != on) o->SetActive(on);
}

void setText(const engine::Ref<ui::Text>& text, const std::string& value) {
  if (ui::Text* t = text.get()) t->setText(value);
}

// Fits a panel type that keeps a static Instance. A panel that is not open is skipped, so leave()
// need not know which ones are showing.
template <class Panel>
void close(engine::Ref<Panel>& instance) {
  if (Panel* p = instance.get()) InventorySystem::closeDialog(p->gameObject());
}

}  // namespace

namespace quiz {

// Without a network manager the command is dropped silently, and the caller gets no sign of it.
void send(const std::string& code, Json body) {
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

void leave() {
  send("xp", Json::object());
  // Every panel goes, so no countdown of one left behind (the waiting room's) leaves again later.
  close(AnswerGameSetting::Instance);
  close(AnswerGameScore::Instance);
  close(AnswerGamePrepaer::Instance);
  // Undoes hideOprUI(): whatever that hides or switches has to be restored by showOprUI(), because
  // this is where the table gives the room its controls back.
  if (AnswerGameOpener* opener = AnswerGameOpener::Instance.get()) opener->showOprUI();
}

}  // namespace quiz

// ---- openers ----

void AnswerGameOpener::enterGameTable(engine::GameObject& target) {
  const ObjProperty* p = target.GetComponent<ObjProperty>();
  if (!p) {
    // No record, no seat id: asking for seat "0-0-0" would join a table nobody tapped.
    Log4U::LogWarning("quiz table without its record:", target.name());
    return;
  }
  Json body = Json::object();
  body["seat"] = p->seatId(0);
  quiz::send("xa", std::move(body));
}

void AnswerGameOpener::openPanel() {
  if (AnswerGamePrepaer::Instance.get()) return;
  // Comes before the popup, which is asked for by template name only.
  RegisterQuizTemplates();
  OpenPanelPopup(gameObject(), kPanel);
}

void AnswerGameOpener::hideOprUI() {
  setActive(bottomBtn, false);
  Bottom::showMicOrNot(3);
}

void AnswerGameOpener::showOprUI() {
  setActive(bottomBtn, true);
  Bottom::showMicOrNot(0);
}

void AnswerGameOpener::quitGame() { quiz::leave(); }

void AnswerPanelOpener::openPanel() {
  if (AnswerGameSetting::Instance.get()) return;
  RegisterQuizTemplates();
  OpenPanelPopup(gameObject(), kPanel);
}

void AnswerScoreOpener::openPanel() {
  if (AnswerGameScore::Instance.get()) return;
  RegisterQuizTemplates();
  OpenPanelPopup(gameObject(), kPanel);
}

// ---- the waiting room ----

void AnswerGamePrepaer::Awake() {
  // The base Awake runs first because isInstance() is asked right after it; an object that is not
  // the instance leaves its map alone.
  SingleInstance<AnswerGamePrepaer>::Awake();
  if (isInstance()) dicItems.clear();
}

// Once its widgets are linked: without its text the countdown would end at once.
void AnswerGamePrepaer::Start() { StartCoroutine(TimeDown(kReadySeconds)); }

// Seats count from 1: with four slots, seat 4 fills playerItems[3], while seats 0 and 5 are
// skipped. Slots whose seat is not in the list keep what they show; remveItem() is what empties
// one.
void AnswerGamePrepaer::ShowItems(const std::vector<InventorySystem::GameData>& gameDatas) {
  for (const InventorySystem::GameData& d : gameDatas) {
    if (d.seat < 1 || d.seat > static_cast<int32_t>(playerItems.size())) continue;
    if (InventorySystem::DrawGameItem* slot = playerItems[static_cast<size_t>(d.seat - 1)].get()) slot->SetItemData(d);
  }
}

void AnswerGamePrepaer::remveItem(int32_t seat) {
  if (seat < 1 || seat > static_cast<int32_t>(playerItems.size())) return;
  if (InventorySystem::DrawGameItem* slot = playerItems[static_cast<size_t>(seat - 1)].get()) slot->SetNull();
}

void AnswerGamePrepaer::prepare() {
  // Set without waiting for a reply. TimeDown() sees it on its next pass and ends without leaving
  // the table.
  isReady = true;
  quiz::send("xb", Json{{"action", 1}});
  if (ui::Image* button = preBtn.get()) button->setColor({0.5f, 0.5f, 0.5f, 1});
}

void AnswerGamePrepaer::quit() { quiz::leave(); }

// Counts down by frame time and shows whole seconds cut down, so 20 appears first and 19 as soon
// as 19.98 is left.
engine::Task AnswerGamePrepaer::TimeDown(float totalTime) {
  float left = totalTime;
  while (left > 0) {
    // Tested again after each wait, since a tap or the loss of the text can happen between two
    // frames.
    if (!timeText.get() || isReady) break;
    setText(timeText, std::to_string(static_cast<int>(left)));
    co_await engine::nextFrame();
    left -= static_cast<float>(engine::Time::deltaTime());
  }
  setText(timeText, "");
  // Reached by expiry, by a lost text or by getting ready; only the last stays at the table.
  // quit() closes this very panel, so nothing may follow it.
  if (!isReady) quit();
}

// ---- the question panel ----

namespace InventorySystem {

void AnswerGameItem::SetItemData(const GameData& data) {
  // Must be stored before the picture load starts, because the check below compares the row's
  // current user with the one requested.
  itemData = data;
  // A weak look-up instead of a bare this: the row may be gone when the picture arrives. If the
  // row was given user 7 and then user 9, the late check for 7 returns false, so the old face is
  // not wanted any more.
  engine::Ref<AnswerGameItem> self = this;
  const int32_t id = data.userId;
  StartCoroutine(games::loadUserPicture(id, headImg, [self, id] {
    const AnswerGameItem* row = self.get();
    return row && row->itemData.userId == id;
  }));
  setSexIcon(sexImg.get(), data.sex, boySprite, girlSprite);
  setText(scoreText, std::to_string(data.score));
  setText(nicknameText, data.nickname);
}

// Writes curScore, a different text from scoreText, which SetItemData() fills from the player's
// data.
void AnswerGameItem::setScore(int32_t score) { setText(curScore, std::to_string(score)); }

void AnswerGameItem::showUserInfo() { HostMessage::showDialogUserInfo(itemData.userId, itemData.nickname); }

}  // namespace InventorySystem

void AnswerGameSetting::ShowItems(const std::vector<InventorySystem::GameData>& gameDatas) {
  for (const InventorySystem::GameData& d : gameDatas) {
    InventorySystem::AnswerGameItem* row = getItem(d.seat);
    if (!row) continue;
    if (!row->gameObject().activeSelf()) row->gameObject().SetActive(true);
    row->SetItemData(d);
    // Listing a player resets the score shown for this game, so real scores have to be set after
    // ShowItems(), not before.
    setUserScore(d.seat, 0);
  }
}

// Null means either a seat out of range or a row that is not linked; callers treat both alike. The
// lower bound is tested before the cast to size_t, where a negative seat would become huge.
InventorySystem::AnswerGameItem* AnswerGameSetting::getItem(int32_t seatId) const {
  if (seatId < 1 || seatId > static_cast<int32_t>(playerItems.size())) return nullptr;
  return playerItems[static_cast<size_t>(seatId - 1)].get();
}

void AnswerGameSetting::setUserScore(int32_t seat, int32_t score) {
  if (InventorySystem::AnswerGameItem* row = getItem(seat)) row->setScore(score);
}

// Starts the bar full: Update() lowers currTime while totalTime stays as the divisor. A value of
// zero or less stops the timer and leaves the last bar and text standing.
void AnswerGameSetting::setTotalTime(float seconds) {
  totalTime = seconds;
  currTime = seconds;
}

void AnswerGameSetting::Update() {
  if (currTime <= 0) return;
  currTime -= static_cast<float>(engine::Time::deltaTime());
  // Clamped so the last pass draws an empty bar and "0"; after that the early return stops the
  // redraws. Running out sends nothing and closes nothing here.
  if (currTime < 0) currTime = 0;
  // With totalTime 10 and currTime 2.5 the fill is 0.25 and the text "2".
  if (ui::Image* fill = timerImg.get()) fill->setFillAmount(totalTime > 0 ? currTime / totalTime : 0);
  setText(timeText, std::to_string(static_cast<int>(currTime)));
}

// Only asks; the dialog carries QUIT_ANSWER_GAME as its event. An open ResultTips blocks a second
// one, so repeated taps do not stack dialogs.
void AnswerGameSetting::quit() {
  if (!TipsOpener::Instance.get()) return;
  if (ResultTips::Instance.get()) return;
  if (ResultTips* dialog = TipsOpener::confirmDialog()) dialog->init(kQuitText, EModelMessage::QUIT_ANSWER_GAME, {});
}

void AnswerGameSetting::quitGame() { quiz::leave(); }

void AnswerGameSetting::prepare() { quiz::send("xb", Json{{"action", 1}}); }

// ---- the question ----

QuestionSetting::Option QuestionSetting::option(int k) {
  // The pointers lead into this object's own members, which lets callers loop over the letters,
  // and they are valid only while it lives. Everything outside 0 to 2 gives D, so k must be kept
  // within 0 to 3.
  switch (k) {
    case 0: return {&OptionAField, &AButton, &isACorrect, &ACorrectAnswer, &AWrongAnswer};
    case 1: return {&OptionBField, &BButton, &isBCorrect, &BCorrectAnswer, &BWrongAnswer};
    case 2: return {&OptionCField, &CButton, &isCCorrect, &CCorrectAnswer, &CWrongAnswer};
    default: return {&OptionDField, &DButton, &isDCorrect, &DCorrectAnswer, &DWrongAnswer};
  }
}

void QuestionSetting::initQuestion(const std::string& question, const std::string& answerA, const std::string& answerB,
                                   const std::string& answerC, const std::string& answerD) {
  const std::string* texts[4] = {&answerA, &answerB, &answerC, &answerD};
  for (int k = 0; k < 4; ++k) {
    Option o = option(k);
    // Lifts the lock and, below, the marks left by Correcting(); the option buttons show the
    // cleared flags at their next Update().
    if (ui::Button* b = o.button->get()) b->setInteractable(true);
    *o.isCorrect = *o.correct = *o.wrong = false;
    setText(*o.field, *texts[k]);
  }
  setText(questionText, question);
  // Opens the question for one answer again, as click() refuses while this is set.
  isClick = false;
}

// Compares with the text on screen, so the answer must be spelled as it was given to
// initQuestion(). With options 3, 4, 5, 6 and the answer 4, B is marked right and A, C and D
// wrong, whichever was tapped; equal texts would both be right.
void QuestionSetting::Correcting(const std::string& correctAnswer) {
  for (int k = 0; k < 4; ++k) {
    Option o = option(k);
    if (ui::Button* b = o.button->get()) b->setInteractable(false);
    const ui::Text* field = o.field->get();
    // An option without a text field counts as wrong, even for an empty answer.
    const bool right = field && field->text() == correctAnswer;
    if (right) {
      *o.correct = true;
      *o.isCorrect = true;
    } else {
      *o.wrong = true;
      *o.isCorrect = false;
    }
  }
}

void OptionButtonClick::Start() {
  // An animator linked beforehand is kept; without any, animationCheck() does nothing.
  if (!Anim) Anim = gameObject().GetComponent<ui::Animator>();
}

void OptionButtonClick::click() {
  QuestionSetting* question = QuestionSetting::Instance.get();
  // The flag lives in the shared question, not in the button, so after a tap on A a tap on B is
  // ignored until the next initQuestion().
  if (!question || question->isClick) return;
  const ui::Text* text = answerText.get();
  quiz::send("xf", Json{{"answer", text ? text->text() : std::string()}});
  question->isClick = true;
}

void OptionButtonClick::animationCheck() {
  QuestionSetting* question = QuestionSetting::Instance.get();
  ui::Animator* anim = Anim.get();
  if (!question || !anim) return;
  // Indexed by letter_, so button 1 drives "isCorrectB" and "isWrongB"; the names have to match
  // the animator's parameters.
  static const char* const kCorrect[4] = {"isCorrectA", "isCorrectB", "isCorrectC", "isCorrectD"};
  static const char* const kWrong[4] = {"isWrongA", "isWrongB", "isWrongC", "isWrongD"};
  const QuestionSetting::Option o = question->option(letter_);
  anim->SetBool(kCorrect[letter_], *o.correct);
  anim->SetBool(kWrong[letter_], *o.wrong);
}

// Polling each frame means QuestionSetting only sets flags and needs no link to its buttons.
void OptionButtonClick::Update() { animationCheck(); }

// ---- an answer row ----

void AnswerItem::Start() {
  if (!Anim) Anim = gameObject().GetComponent<ui::Animator>();
}

void AnswerItem::setAnswerText(const std::string& answerStr) {
  setText(answerText, answerStr);
  setActive(rightImg, false);
  setActive(wrongImg, false);
}

std::string AnswerItem::getAnswerText() const {
  const ui::Text* t = answerText.get();
  return t ? t->text() : std::string();
}

// 0 marks wrong and 1 marks right; other values keep the earlier marks, which are still passed to
// the animator.
void AnswerItem::setRightOrWrong(int32_t istrue) {
  if (istrue == 0) {
    WrongAnswer = true;
    CorrectAnswer = false;
  } else if (istrue == 1) {
    CorrectAnswer = true;
    WrongAnswer = false;
  }
  if (ui::Animator* anim = Anim.get()) {
    anim->SetBool("isCorrect", CorrectAnswer);
    anim->SetBool("isWrong", WrongAnswer);
  }
}

void AnswerItem::selectAnswer() { quiz::send("xf", Json{{"answer", getAnswerText()}}); }

// ---- the result ----

void AnswerGameScore::Start() { StartCoroutine(closeAfter(kShownSeconds)); }

// Closes this popup alone; unlike quit(), it sends no leave command.
engine::Task AnswerGameScore::closeAfter(float seconds) {
  co_await engine::seconds(seconds);
  InventorySystem::closeDialog(gameObject());
}

void AnswerGameScore::ShowItems(const std::vector<InventorySystem::GameData>& gameDatas) {
  // Rows fill in list order, not by seat. Entries beyond the rows are dropped, and rows beyond the
  // entries stay as they were.
  for (size_t i = 0; i < gameDatas.size() && i < playerItems.size(); ++i)
    if (InventorySystem::DrawGameScoreItem* row = playerItems[i].get()) {
      setActive(engine::Ref<engine::GameObject>(&row->gameObject()), true);
      row->SetItemData(gameDatas[i]);
    }
}

void AnswerGameScore::initTipsText(const std::string& nickname) {
  setText(tips_text, nickname);
  setText(tips_label, "逃跑了!");
}

void AnswerGameScore::clearText() {
  setText(tips_text, "");
  setText(tips_label, "");
}

void AnswerGameScore::showWinnerImg(int32_t userId) {
  setActive(winnerGb, true);
  // Set before the load so its check can match, and compared again when the picture arrives, in
  // case another winner was shown meanwhile.
  winner_ = userId;
  engine::Ref<AnswerGameScore> self = this;
  StartCoroutine(games::loadUserPicture(userId, winerImg, [self, userId] {
    const AnswerGameScore* popup = self.get();
    return popup && popup->winner_ == userId;
  }));
}

void AnswerGameScore::hideWinnerImg() {
  setActive(winnerGb, false);
  // Also makes the check fail for a picture still loading for a nonzero user.
  winner_ = 0;
}

void AnswerGameScore::prepare() { quiz::send("xb", Json{{"action", 1}}); }

void AnswerGameScore::quit() { quiz::leave(); }

void AnswerQuestion::prepare() { quiz::send("xb", Json{{"action", 1}}); }

void AnswerQuestion::quit() {
  // Uses the question panel's text and event, so a confirmed leave is reported the same way from
  // both.
  if (ResultTips* dialog = TipsOpener::confirmDialog()) dialog->init(AnswerGameSetting::kQuitText, EModelMessage::QUIT_ANSWER_GAME, {});
}

}  // namespace lumivale
