// The three seat panels of the Dou Di Zhu table.

#include <charconv>

#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/web/download_handle.h"
#include "core/web/global_vars.h"
#include "core/widgets/circle_image.h"
#include "engine/application.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "games/ddz/ddz_opener.h"
#include "games/ddz/ddz_parts.h"
#include "games/common/user_picture.h"
#include "games/ddz/ddz_table.h"
#include "ui/sprite.h"

namespace lumivale {

namespace {

using ddz::child;

// Switches the widget's whole object, so what lies below it, such as the text in the chat bubble,
// appears and disappears with it. A widget that was not found is skipped.
void show(engine::Component* widget, bool on) {
  if (widget) ddz::setActive(&widget->gameObject(), on);
}

// The whole number a figure shows (0 for none).
int32_t shown(const ui::Text* text) {
  if (!text) return 0;
  const std::string& s = text->text();
  // from_chars leaves this 0 when the text does not begin with a number or the number does not
  // fit, so an empty figure counts as 0 and "-15" as -15.
  int32_t value = 0;
  std::from_chars(s.data(), s.data() + s.size(), value);
  return value;
}

}  // namespace

void StatePanel::Awake() {
  for (int code : {UIEvent::PLAYER_HIDE_STATE, UIEvent::PLAYER_READY, UIEvent::PLAYER_LEAVE, UIEvent::PLAYER_ENTER,
                   UIEvent::PLAYER_CHAT, UIEvent::PLAY_CHANGE_IDENTITY, UIEvent::SHOW_TIMER_PANEL, UIEvent::HIDE_TIMER_PANEL})
    Bind({code});
}

void StatePanel::Start() {
  engine::GameObject& go = gameObject();
  imgIdentity = child<ui::Image>(go, "imgIdentity");
  txtReady = child<ui::Text>(go, "txtReady");
  imgChat = child<ui::Image>(go, "imgChat");
  txtChat = child<ui::Text>(go, "imgChat/Text");
  buttonTime = child<ui::Button>(go, "buttonTime");
  txtTime = child<ui::Text>(go, "buttonTime/Text");
  txtName = child<ui::Text>(go, "txtName");
  levelText = child<ui::Text>(go, "levelText");
  scoreText = child<ui::Text>(go, "scoreText");
  moneyText = child<ui::Text>(go, "moneyText");
  if (engine::Transform* head = go.transform().Find("header/Head_Image"))
    if (engine::Transform* circle = head->Find("Header_Circle_Image")) {
      ui::Button* button = head->gameObject().GetComponent<ui::Button>();
      // The head picture need not come with a button; one is added so that a tap can open the
      // player's information.
      if (!button) button = head->gameObject().AddComponent<ui::Button>();
      headerImg = button;
      engine::Ref<StatePanel> self = this;
      button->onClick.AddListener([self] {
        if (StatePanel* p = self.get()) p->showUserInfo();
      });
      headerCircleImg = circle->gameObject().GetComponent<CircleImage>();
    }
  // These are hidden before the waiting work runs. The other way round, a ready mark or a chat
  // line that came early would be shown and wiped out at once.
  show(txtReady.get(), false);
  show(imgChat.get(), false);
  show(buttonTime.get(), false);
  // Set before the waiting work runs, so that work which calls deferred again is carried out at
  // once instead of being queued for a Start that has already passed.
  started_ = true;
  // What came before the widgets were found, in the order it came.
  std::vector<std::function<void()>> waiting;
  // Taken into a local list, so pending_ is left empty and nothing the work does can change the
  // list being walked.
  waiting.swap(pending_);
  for (auto& work : waiting) work();
}

// Events are bound in Awake, but the widgets are found only in Start. Work that touches widgets is
// queued in between and run by Start in its order of arrival, so the latest name or score wins. It
// may run after the event's message is gone, so callers must capture copies of the values they
// need.
void StatePanel::deferred(std::function<void()> work) {
  if (started_)
    work();
  else
    pending_.push_back(std::move(work));
}

void StatePanel::Execute(int code, const std::any& message) {
  switch (code) {
    case UIEvent::SHOW_TIMER_PANEL: {
      const auto* time = std::any_cast<TimeDto>(&message);
      if (!time || !seated()) return;
      // Stored even when the countdown belongs to another user. If this seat's older countdown is
      // still running then, dealOverTime finds a foreign id when it ends and does nothing.
      timeDto = *time;
      if (!isPlayer(time->Id)) return;
      TimerShowTime = static_cast<float>(time->time);
      // No second shown is ever -1, so UpdateTime writes the figure on the next frame even if the
      // new countdown starts at the number last shown.
      txtTimer = -1;
      setTimerActive(true);
      isTimerShow = true;
      return;
    }
    case UIEvent::HIDE_TIMER_PANEL: {
      const auto* id = std::any_cast<int32_t>(&message);
      if (id && isPlayer(*id) && gameObject().activeSelf()) {
        setTimerActive(false);
        isTimerShow = false;
      }
      return;
    }
    case UIEvent::PLAYER_READY: {
      const auto* id = std::any_cast<int32_t>(&message);
      if (!id || !seated()) return;
      // Done for whoever reports ready, not just this seat's player: the landlord and farmer marks
      // of the last round go from each occupied seat.
      setIdentity(2);
      if (isPlayer(*id)) ReadyState();
      return;
    }
    case UIEvent::PLAYER_ENTER: {
      const auto* id = std::any_cast<int32_t>(&message);
      if (id && isPlayer(*id)) {
        setPanelActive(true);
        SetName(userDto->nickname);
      }
      return;
    }
    case UIEvent::PLAYER_LEAVE: {
      const auto* id = std::any_cast<int32_t>(&message);
      if (id && isPlayer(*id)) setPanelActive(false);
      return;
    }
    case UIEvent::PLAYER_CHAT: {
      const auto* chat = std::any_cast<ChatDto>(&message);
      if (chat && isPlayer(chat->user_id)) showChat(chat->content);
      return;
    }
    case UIEvent::PLAY_CHANGE_IDENTITY: {
      const auto* id = std::any_cast<int32_t>(&message);
      // The id is the landlord's, so his seat gets the landlord mark and the other occupied seats
      // the farmer mark.
      if (id && seated()) setIdentity(isPlayer(*id) ? 1 : 0);
      return;
    }
    case UIEvent::PLAYER_HIDE_STATE:
      deferred([this] { show(txtReady.get(), false); });
      return;
    default: return;
  }
}

// 0 shows the farmer mark, 1 the landlord mark and 2 hides it; other values change nothing.
void StatePanel::setIdentity(int32_t identity) {
  if (identity < 0 || identity > 2) return;
  deferred([this, identity] {
    ui::Image* mark = imgIdentity.get();
    if (!mark) return;
    if (identity == 2) {
      show(mark, false);
      return;
    }
    ddz::setPicture(mark, identity == 1 ? "Identity/Landlord" : "Identity/Farmer");
    show(mark, true);
  });
}

void StatePanel::showChat(const std::string& text) {
  deferred([this, text] {
    if (ui::Text* t = txtChat.get()) t->setText(text);
    show(imgChat.get(), true);
  });
  isChatShow = true;
  // Each line has its own three seconds: a second line would otherwise vanish with the first's.
  timer1 = 0;
}

void StatePanel::SetName(const std::string& name) {
  deferred([this, name] {
    if (ui::Text* t = txtName.get()) t->setText(name);
  });
}
void StatePanel::setLevel(const std::string& level) {
  deferred([this, level] {
    if (ui::Text* t = levelText.get()) t->setText(level);
  });
}
void StatePanel::setScore(const std::string& score) {
  deferred([this, score] {
    if (ui::Text* t = scoreText.get()) t->setText(score);
  });
}
void StatePanel::setMoney(const std::string& money) {
  deferred([this, money] {
    if (ui::Text* t = moneyText.get()) t->setText(money);
  });
}
void StatePanel::setTimerActive(bool active) {
  deferred([this, active] { show(buttonTime.get(), active); });
}

void StatePanel::updateLevel(int32_t delta) {
  deferred([this, delta] {
    if (ui::Text* t = levelText.get()) t->setText(getLevel(delta + shown(scoreText.get())));
  });
}
// The figure on the panel is itself the running total: the change is added to the number read back
// from the text. Whatever else writes this text therefore changes the base of the next update.
void StatePanel::updateScore(int32_t delta) {
  deferred([this, delta] {
    if (ui::Text* t = scoreText.get()) t->setText(std::to_string(delta + shown(t)));
  });
}
void StatePanel::updateMoney(int32_t delta) {
  deferred([this, delta] {
    if (ui::Text* t = moneyText.get()) t->setText(std::to_string(delta + shown(t)));
  });
}

// The bounds double from 20 to 5120 and are exclusive: 19 and any negative score give the first
// title, 20 already the second, 5120 and above the last.
std::string StatePanel::getLevel(int32_t score) {
  if (score < 20) return "包身工";
  if (score < 40) return "短工";
  if (score < 80) return "长工";
  if (score < 160) return "佃户";
  if (score < 320) return "贫农";
  if (score < 640) return "中农";
  if (score < 1280) return "富农";
  if (score < 2560) return "小地主";
  if (score < 5120) return "大地主";
  return "地主头";
}

void StatePanel::showPlayer(const UserDto& user, bool withPicture) {
  SetName(user.nickname);
  // The own seat passes false and loads no picture here; the left and right seats pass true.
  if (withPicture) setHeaderImg(user.user_id);
  setLevel(getLevel(user.score));
  setScore(std::to_string(user.score));
  setMoney(std::to_string(user.money));
}

void StatePanel::applyGameData(const InventorySystem::GameData& data) {
  // The level must come before the score, because updateLevel adds the change to the score still
  // shown. With 70 shown and a change of 6 it gets 76, "长工"; after updateScore it would count the
  // 6 twice, get 82 and show "佃户".
  updateLevel(data.score);
  updateScore(data.score);
  updateMoney(data.gcoin);
}

void StatePanel::ReadyState() {
  deferred([this] { show(txtReady.get(), true); });
}

void StatePanel::Update() {
  const float dt = static_cast<float>(engine::Time::deltaTime());
  if (isChatShow) {
    timer1 += dt;
    if (timer1 >= static_cast<float>(ChatShowTime)) {
      show(imgChat.get(), false);
      timer1 = 0;
      isChatShow = false;
    }
  }
  if (isTimerShow) {
    TimerShowTime -= dt;
    if (TimerShowTime <= 0) {
      // Cleared before dealOverTime, so the action runs once per countdown, and a new countdown
      // started during the action is not switched off afterwards.
      isTimerShow = false;
      dealOverTime();
    }
    UpdateTime(TimerShowTime);
  }
}

void StatePanel::UpdateTime(float t) {
  // Once time has run out the last figure stays. The cast below cuts toward zero, so without this
  // test -0.4 would count as second 0.
  if (t < 0) return;
  // Whole seconds are cut, not rounded: a countdown of 10 stands at 9.98 after a frame of 0.02 s
  // and shows 9. The text is written only when this number changes, not on each frame.
  const int32_t whole = static_cast<int32_t>(t);
  if (whole == txtTimer) return;
  if (ui::Text* text = txtTime.get()) text->setText(std::to_string(whole));
  txtTimer = whole;
}

void StatePanel::dealOverTime() {
  // Both id checks are needed: the countdown must be for the player in this seat, and he must be
  // the signed-in user. The countdowns of the other seats are only for show, and this client must
  // not pass or leave on their behalf.
  if (!timeDto || !userDto || timeDto->Id != userDto->user_id) return;
  if (timeDto->Id != ddz::ownUserId()) return;
  switch (timeDto->oprtype) {
    case 1: quitGame(); break;
    case 2: noGrab(); break;
    case 3: NDeal(); break;
    // The -1 sets a play forced by the clock apart from the play button, which sends 1 with the
    // same event.
    case 4: Dispatch(AreaCode::CHARACTER, CharacterEvent::DEAL_CARD, -1); break;
    case 5: Dispatch(AreaCode::UI, UIEvent::CONTINUE_GAME); break;
    default: break;
  }
}

// The base-choice popup can still be open when time runs out, so it is closed along with the
// table.
void StatePanel::quitGame() { ddz::leaveTable(true); }

void StatePanel::noGrab() {
  // The same command as the no-bid button, which sends point -1 through callLandholder.
  ddz::send("ke", Json{{"point", -1}});
  // The payload has to be a bool, because MyStatePanel::Execute casts to exactly that type and
  // ignores others.
  Dispatch(AreaCode::UI, UIEvent::SHOW_GRAB_BUTTON, false);
}

void StatePanel::NDeal() {
  ddz::send("kh", Json::object());
  Dispatch(AreaCode::UI, UIEvent::SHOW_DEAL_BUTTON, OprDto{false, false});
}

void StatePanel::showUserInfo() {
  // An empty seat has nobody to describe, and on an iPhone the tap does nothing. Android opens the
  // host's dialog; other platforms only write a log line.
  if (!userDto || engine::Application::isIPhone()) return;
  if (engine::Application::isAndroid())
    HostMessage::showDialogUserInfo(userDto->user_id, userDto->nickname);
  else
    Log4U::LogInfo("userInfo" + std::to_string(userDto->user_id) + ";" + userDto->nickname);
}

void StatePanel::setHeaderImg(int32_t userId) {
  // A picture of a player who has left the seat since is not shown.
  engine::Ref<StatePanel> self = this;
  StartCoroutine(games::loadUserPicture(userId, headerCircleImg, [self, userId] {
    const StatePanel* seat = self.get();
    // Asked through a reference because the load can outlive the panel: the answer is no once the
    // panel has gone, or when another player has taken the seat.
    return seat && seat->isPlayer(userId);
  }));
}

// ---- the own seat ----

void MyStatePanel::Awake() {
  StatePanel::Awake();
  Bind({UIEvent::SHOW_GRAB_BUTTON, UIEvent::SHOW_DEAL_BUTTON, UIEvent::PLAYER_HIDE_READY_BUTTON, UIEvent::SET_MY_PLAER_DATA,
        UIEvent::SET_CURR_POINT, UIEvent::SHOW_NEXT_CALL, UIEvent::UPDATA_MY_GAMEDATA});
}

void MyStatePanel::Start() {
  engine::GameObject& go = gameObject();
  btnDeal = child<ui::Button>(go, "btnDeal");
  btnNDeal = child<ui::Button>(go, "btnNDeal");
  btnOne = child<ui::Button>(go, "btnOne");
  btnTwo = child<ui::Button>(go, "btnTwo");
  btnThree = child<ui::Button>(go, "btnThree");
  btnNGrab = child<ui::Button>(go, "btnNGrab");
  btnReady = child<ui::Button>(go, "btnReady");
  engine::Ref<MyStatePanel> self = this;
  // Gives a button a listener that first asks whether the panel still exists, and skips a button
  // that was not found. The action receives the living panel, so the lambdas below capture
  // nothing.
  auto hook = [self](ui::Button* b, std::function<void(MyStatePanel&)> fn) {
    if (b) b->onClick.AddListener([self, fn] {
        if (MyStatePanel* p = self.get()) fn(*p);
      });
  };
  hook(btnDeal.get(), [](MyStatePanel& p) { p.DealClick(); });
  hook(btnNDeal.get(), [](MyStatePanel& p) { p.NDealClick(); });
  hook(btnOne.get(), [](MyStatePanel& p) { p.GrabOnclick(1); });
  hook(btnTwo.get(), [](MyStatePanel& p) { p.GrabOnclick(2); });
  hook(btnThree.get(), [](MyStatePanel& p) { p.GrabOnclick(3); });
  hook(btnNGrab.get(), [](MyStatePanel& p) { p.GrabOnclick(-1); });
  hook(btnReady.get(), [](MyStatePanel& p) { p.ReadyClick(); });
  for (ui::Button* b : {btnDeal.get(), btnNDeal.get(), btnOne.get(), btnTwo.get(), btnThree.get(), btnNGrab.get()})
    show(b, false);
  // Has to come last: the base Start runs the waiting work, which may show some of these buttons.
  // They must have been found by then, and the hiding above must not undo it.
  StatePanel::Start();
}

void MyStatePanel::OnDestroy() {
  StatePanel::OnDestroy();
  for (ui::Button* b : {btnDeal.get(), btnNDeal.get(), btnOne.get(), btnTwo.get(), btnThree.get(), btnNGrab.get(), btnReady.get()})
    if (b) b->onClick.RemoveAllListeners();
}

// Offers only bids above the highest so far: currPoint 1 leaves two, three and no bid, currPoint 2
// leaves three and no bid. At 3 no button is touched. currPoint is read when the work runs, so for
// a call queued before Start the value at Start counts.
void MyStatePanel::showGrabButtons(bool on) {
  deferred([this, on] {
    std::vector<ui::Button*> buttons;
    if (currPoint <= 0)
      buttons = {btnOne.get(), btnTwo.get(), btnThree.get(), btnNGrab.get()};
    else if (currPoint == 1)
      buttons = {btnTwo.get(), btnThree.get(), btnNGrab.get()};
    else if (currPoint == 2)
      buttons = {btnThree.get(), btnNGrab.get()};
    for (ui::Button* b : buttons) show(b, on);
  });
}

void MyStatePanel::Execute(int code, const std::any& message) {
  // The base class handles the events common to the three seats first; the switch below adds those
  // only the own seat knows.
  StatePanel::Execute(code, message);
  switch (code) {
    case UIEvent::SHOW_GRAB_BUTTON:
      if (const auto* on = std::any_cast<bool>(&message)) showGrabButtons(*on);
      return;
    case UIEvent::SHOW_DEAL_BUTTON:
      if (const auto* opr = std::any_cast<OprDto>(&message)) {
        // Copied out of the message, because the work may wait for Start and run long after the
        // message has gone.
        const OprDto o = *opr;
        deferred([this, o] {
          show(btnDeal.get(), o.btShowOrNot1);
          show(btnNDeal.get(), o.btShowOrNot2);
        });
      }
      return;
    case UIEvent::SET_MY_PLAER_DATA:
      if (const auto* user = std::any_cast<UserDto>(&message)) {
        // Set before the countdown is dispatched below, since the handler of SHOW_TIMER_PANEL
        // ignores it while nobody is seated here.
        userDto = *user;
        showPlayer(*user, false);
        // Ten seconds with oprtype 1: unless this countdown is hidden or replaced in time,
        // quitGame leaves the table when it ends.
        Dispatch(AreaCode::UI, UIEvent::SHOW_TIMER_PANEL, TimeDto{user->user_id, 10, 0, 1});
      }
      return;
    // Only picks the voice for a bid just made; currPoint is left alone and changes with
    // SHOW_NEXT_CALL.
    case UIEvent::SET_CURR_POINT: {
      const auto* point = std::any_cast<int32_t>(&message);
      if (!point) return;
      const char* clip = nullptr;
      switch (*point) {
        case 1: clip = "Fight/Woman_Order"; break;
        case 2: clip = "Fight/Woman_Rob1"; break;
        case 3: clip = "Fight/Woman_Rob3"; break;
        // Declining has two voices: one while nobody has bid, the other once there is a bid to go
        // over.
        case -1: clip = currPoint <= 0 ? "Fight/Woman_NoOrder" : "Fight/Woman_NoRob"; break;
        default: break;
      }
      if (clip) Dispatch(AreaCode::AUDIO, AudioEvent::PLAY_EFFECT_AUDIO, std::string(clip));
      return;
    }
    case UIEvent::SHOW_NEXT_CALL:
      if (const auto* point = std::any_cast<int32_t>(&message)) {
        // Stored first, because showGrabButtons chooses the buttons by it.
        currPoint = *point;
        showGrabButtons(true);
      }
      return;
    case UIEvent::PLAYER_HIDE_READY_BUTTON:
      deferred([this] { show(btnReady.get(), false); });
      return;
    case UIEvent::UPDATA_MY_GAMEDATA:
      if (const auto* data = std::any_cast<InventorySystem::GameData>(&message)) applyGameData(*data);
      return;
    default: return;
  }
}

void MyStatePanel::ReadyState() { StartCoroutine(readyLater()); }

engine::Task MyStatePanel::readyLater() {
  co_await engine::nextFrame();
  // The next round starts without a bid: at 0 showGrabButtons offers all four choices again, and a
  // -1 gets the voice for declining before any bid.
  currPoint = 0;
  StatePanel::ReadyState();
  deferred([this] {
    for (ui::Button* b : {btnReady.get(), btnOne.get(), btnTwo.get(), btnThree.get(), btnNGrab.get(), btnDeal.get(), btnNDeal.get()})
      show(b, false);
  });
}

// Sends nothing itself; it asks the character area of the bus to play, as the hand is kept there
// and not in this panel.
void MyStatePanel::DealClick() { Dispatch(AreaCode::CHARACTER, CharacterEvent::DEAL_CARD, 1); }

void MyStatePanel::NDealClick() {
  ddz::send("kh", Json::object());
  show(btnDeal.get(), false);
  show(btnNDeal.get(), false);
}

void MyStatePanel::sendCard() { DealClick(); }

void MyStatePanel::GrabOnclick(int32_t point) {
  callLandholder(point);
  // Hides all four without looking at currPoint, so no bid button is left over whichever of them
  // were on offer.
  for (ui::Button* b : {btnOne.get(), btnTwo.get(), btnThree.get(), btnNGrab.get()}) show(b, false);
}

void MyStatePanel::callLandholder(int32_t point) { ddz::send("ke", Json{{"point", point}}); }

// Leaves the button in place; PLAYER_HIDE_READY_BUTTON or readyLater takes it away later.
void MyStatePanel::ReadyClick() { ddz::send("kb", Json{{"action", 1}}); }

// ---- the other two seats ----

void LeftStatePanel::Awake() {
  StatePanel::Awake();
  Bind({UIEvent::SET_LEFT_PLAYER_DATA, UIEvent::UPDATA_LEFT_GAMEDATA});
}
void RightStatePanel::Awake() {
  StatePanel::Awake();
  Bind({UIEvent::SET_RIGHT_PLAYER_DATA, UIEvent::UPDATA_RIGHT_GAMEDATA});
}

void StatePanel::startEmptySeat() {
  StatePanel::Start();
  // Checked after the base Start. otherSeat stores the player at once and defers only the widget
  // work, so a player whose data came before Start keeps his panel visible, and only an empty seat
  // is hidden.
  if (!seated()) setPanelActive(false);
}
void LeftStatePanel::Start() { startEmptySeat(); }
void RightStatePanel::Start() { startEmptySeat(); }

// The handling the left and right seats share; each passes its own pair of codes, so one seat's
// data never lands in the other.
void StatePanel::otherSeat(int code, const std::any& message, int setCode, int updateCode) {
  if (code == setCode) {
    if (const auto* user = std::any_cast<UserDto>(&message)) {
      userDto = *user;
      setPanelActive(true);
      showPlayer(*user, true);
      // A player can be ready before his data arrives here, so the mark is taken from the record
      // and does not depend on a PLAYER_READY event.
      if (user->isReady == 1) ReadyState();
    }
  } else if (code == updateCode) {
    if (const auto* data = std::any_cast<InventorySystem::GameData>(&message)) applyGameData(*data);
  }
}

void LeftStatePanel::Execute(int code, const std::any& message) {
  StatePanel::Execute(code, message);
  otherSeat(code, message, UIEvent::SET_LEFT_PLAYER_DATA, UIEvent::UPDATA_LEFT_GAMEDATA);
}

void RightStatePanel::Execute(int code, const std::any& message) {
  StatePanel::Execute(code, message);
  otherSeat(code, message, UIEvent::SET_RIGHT_PLAYER_DATA, UIEvent::UPDATA_RIGHT_GAMEDATA);
}

}  // namespace lumivale
