// The dice table's round as the client runs it: seating, ready, rolling, the calling turns with
// their countdown and automatic move, the result and a flight, and leaving.

#include "core/bus/e_model_message.h"
#include "core/dialogs/bottom.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/log/log4u.h"
#include "core/net/network_manager.h"
#include "core/records/obj_property.h"
#include "core/state/user.h"
#include "engine/time.h"
#include "games/dice/dice_table.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"

namespace lumivale {

namespace dice {
// Without a network manager the message is dropped silently; callers get no result to check.
void send(const std::string& code, Json body) {
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}
}  // namespace dice

namespace {

void setActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* o = go.get(); o && o->activeSelf() != on) o->SetActive(on);
}

// Returns 0 without a user, which is also the id in an empty seat's record.
int32_t ownUserId() { return User::instance ? User::instance->user_id : 0; }

}  // namespace

// ---- the opener ----

void DiceGameOpener::enterGameTable(engine::GameObject& target) {
  // A tap while a table is already open is ignored, so no second join request goes out.
  if (DiceGameManager::Instance.get()) return;
  const ObjProperty* p = target.GetComponent<ObjProperty>();
  if (!p) {
    // No record, no seat id: asking for seat "0-0-0" would join a table nobody tapped.
    Log4U::LogWarning("dice table without its record:", target.name());
    return;
  }
  Json body = Json::object();
  body["seat"] = p->seatId(0);
  body["pass"] = "";
  dice::send("la", std::move(body));
}

void DiceGameOpener::openPanel() {
  if (DiceGameManager::Instance.get()) return;
  RegisterDiceTemplates();
  OpenPanelPopup(gameObject(), kPanel);
}

// showOprUI is the counterpart; closePopup calls it when the table goes away.
void DiceGameOpener::hideOprUI() {
  setActive(bottomBtn, false);
  Bottom::showMicOrNot(3);
}

void DiceGameOpener::showOprUI() {
  setActive(bottomBtn, true);
  Bottom::showMicOrNot(0);
}

// ---- seating ----

PlayerItem* DiceGameManager::view(int index) const {
  // View 0 is the player's own seat. An index outside the list gives null, as can an unset entry,
  // so callers test the result.
  if (index < 0 || index >= static_cast<int>(playerItems.size())) return nullptr;
  return playerItems[static_cast<size_t>(index)].get();
}

PlayerItem* DiceGameManager::seatOf(int32_t userId) const {
  auto it = playerDic.find(userId);
  return it == playerDic.end() ? nullptr : it->second.get();
}

void DiceGameManager::showSelfInfo(const DiceGamePlayerData& record) {
  // The seat number is stored even when the own view is missing, and the method then stops before
  // touching the maps.
  selfSeatId = record.seat;
  PlayerItem* own = view(0);
  if (!own) return;
  own->showItem(record);
  // try_emplace leaves an existing entry alone, so a repeated call refreshes the seat's display
  // but not the stored record.
  playerDataDic.try_emplace(record.userid, record);
  playerDic.try_emplace(record.userid, own);
}

void DiceGameManager::ShowItems(const std::vector<DiceGamePlayerData>& records) {
  // Starts at 1 because view 0, the player's own seat, is filled by showSelfInfo and must not be
  // emptied here.
  for (int v = 1; v < maxPlayerCount; ++v)
    if (PlayerItem* seat = view(v)) seat->removeItem();
  for (const DiceGamePlayerData& r : records) {
    PlayerItem* seat = view(viewOf(r.seat));
    if (!seat) continue;
    seat->clearCallResult();
    seat->showItem(r);
    seat->setReady(r.start_status == 1);
    playerDataDic[r.userid] = r;
    playerDic[r.userid] = seat;
  }
  // Starts the ready time afresh; the raised generation ends a countdown from an earlier seating.
  StartCoroutine(readyCountdown(++readyGeneration_));
}

void DiceGameManager::AddItem(const DiceGamePlayerData& record) {
  PlayerItem* seat = view(viewOf(record.seat));
  if (!seat) return;
  seat->showItem(record);
  playerDataDic[record.userid] = record;
  playerDic[record.userid] = seat;
}

// Runs down the time to get ready and leaves the table if the player is still not ready at 0. Once
// ready, the label goes blank while the time runs on.
engine::Task DiceGameManager::readyCountdown(uint64_t generation) {
  currTime = kReadySeconds;
  while (currTime > 0) {
    if (ui::Text* t = readyTimeText.get()) t->setText(isReady ? std::string() : std::to_string(static_cast<int>(currTime)));
    co_await engine::nextFrame();
    // Checked before currTime is touched: that field is shared, and a newer countdown has already
    // reset it for itself.
    if (generation != readyGeneration_) co_return;
    currTime -= static_cast<float>(engine::Time::deltaTime());
  }
  if (ui::Text* t = readyTimeText.get()) t->setText("");
  if (!isReady) quitDiceGame();
}

// ---- ready and rolling ----

void DiceGameManager::prepare() {
  // The ready button is not hidden here but in already(), once the player's own ready state is
  // reported.
  isReady = true;
  setActive(oprResultPanel, false);
  setActive(piBtnObj, false);
  setActive(mulBtnObj, false);
  setActive(escapePanel, false);
  dice::send("lb", Json{{"action", 1}});
}

void DiceGameManager::already(int32_t userId) {
  if (userId == ownUserId()) setActive(readyButton, false);
  if (PlayerItem* seat = seatOf(userId)) seat->setReady(true);
}

void DiceGameManager::canRoll() {
  // While this is set, quite() asks before leaving and closeEscPanel does not start the continue
  // timer.
  isBegin = true;
  hideOprResult();
  setActive(tobeConitunePanel, false);
  setActive(yBtn, true);
  // Must be cleared before the countdown starts, since both roll() and the countdown do nothing
  // while it is set.
  isRoll = false;
  for (auto& item : playerItems)
    if (PlayerItem* seat = item.get(); seat && seat->seated()) {
      seat->setReady(false);
      seat->startShowTimeBar();
    }
  StartCoroutine(rollCountdown(++rollGeneration_));
}

engine::Task DiceGameManager::rollCountdown(uint64_t generation) {
  co_await engine::seconds(kRollSeconds);
  if (generation != rollGeneration_) co_return;
  // Rolls for a player who let the time run out.
  if (!isRoll) roll();
}

void DiceGameManager::roll() {
  // The button and the countdown can both get here; the flag lets one roll message out per round.
  if (isRoll) return;
  isRoll = true;
  dice::send("lh", Json::object());
  if (PlayerItem* own = view(0)) own->roll();
}

void DiceGameManager::otherPlayerRoll(int32_t userId) {
  // The player's own animation was already started by roll().
  if (userId == ownUserId()) return;
  PlayerItem* seat = seatOf(userId);
  if (!seat) return;
  seat->otherPlayerRoll();
  // Ends the animation if no result follows; a result that arrives meanwhile replaces this stop
  // through the seat's generation.
  seat->stopRoll(kOtherRollSeconds);
}

void DiceGameManager::showDiceResult(int32_t userId, const std::vector<int32_t>& points) {
  if (userId == ownUserId()) setActive(yBtn, false);
  if (PlayerItem* seat = seatOf(userId)) seat->setDiceResult(points);
}

// ---- calling ----

int32_t DiceGameManager::getSelectType() const {
  // The switch turned on means type 2; off or missing means type 1.
  const ui::Toggle* t = toggle.get();
  return t && t->isOn() ? 2 : 1;
}

void DiceGameManager::turnToOperate(int32_t userid, int32_t type, const std::vector<int32_t>& nums,
                                    const std::vector<int32_t>& andontnumList) {
  showOprPanel(userid, type, nums, andontnumList);
}

// For another player this just starts that seat's countdown bar. For the own turn it sets up the
// buttons, fills the number grid and starts the countdown that ends in an automatic move.
void DiceGameManager::showOprPanel(int32_t userid, int32_t type, const std::vector<int32_t>& nums,
                                   const std::vector<int32_t>& andontnumList) {
  if (userid != ownUserId()) {
    if (PlayerItem* seat = seatOf(userid)) seat->startShowTimeBar();
    return;
  }
  if (answerPanel.get()) {
    setActive(answerPanel, true);
    // With no standing call there is nothing to open or challenge, so those buttons are hidden.
    // callNum takes the first offered count, which gives the automatic move something to call.
    if (callNum < 1) {
      setActive(kBtnObj, false);
      setActive(piBtnObj, false);
      setActive(mulBtnObj, false);
      if (!nums.empty()) callNum = nums.front();
    } else {
      setActive(kBtnObj, true);
      setActive(piBtnObj, true);
      setActive(mulBtnObj, true);
    }
    setActive(diceSelPanel, false);
    if (CallNumItemGrid* grid = CallNumItemGrid::Instance.get()) {
      // Both lists are refilled before showSingleOrNot, which copies one of them into the list on
      // show.
      grid->clearNumData();
      for (int32_t n : nums) grid->addNumData(n);
      grid->clearandOneNumData();
      for (int32_t n : andontnumList) grid->addandOneNumData(n);
      grid->showSingleOrNot(type);
      grid->hideDicePanle();
    }
    if (ui::Toggle* t = toggle.get()) {
      // Set quietly: the switch's own change would show the other list.
      if (type == 2 && !t->isOn()) t->SetIsOnWithoutNotify(true);
      if (type == 1 && t->isOn()) t->SetIsOnWithoutNotify(false);
    }
    currType = type;
  }
  // Marks the turn as unanswered; callCountdown makes no move once this is true.
  isOpr = false;
  if (type == 1 || type == 2) callTimer.start(*this, kCallSeconds);
  else callTimer.close();
  // The automatic move gets the counts that belong to the turn's type. Its delay equals the bar's,
  // so the two run out together.
  if (type == 1) StartCoroutine(callCountdown(nums, ++callGeneration_));
  else if (type == 2) StartCoroutine(callCountdown(andontnumList, ++callGeneration_));
}

// The counts are taken by value because the caller's list may be gone after the wait.
engine::Task DiceGameManager::callCountdown(std::vector<int32_t> counts, uint64_t generation) {
  co_await engine::seconds(kCallSeconds);
  if (generation != callGeneration_ || isOpr) co_return;
  if (answerPanel.get()) {
    // Raises the count by one and keeps the point: with counts up to 8, a standing 4 of point 5
    // becomes 5 of point 5, while a standing 8 would need 9 and opens instead. With no point
    // called yet, it calls callNum itself with point 2.
    const int32_t next = callNum + 1;
    if (counts.empty() || next > counts.back())
      open();
    else if (callDiceNum == 0)
      callDicNum(callNum, 2, currType);
    else
      callDicNum(next, callDiceNum, currType);
  }
  isOpr = true;
}

void DiceGameManager::callDicNum(int32_t diceNum) {
  const CallNumItemGrid* grid = CallNumItemGrid::Instance.get();
  // Uses the count chosen in the grid, or the standing count when there is no grid.
  callDicNum(grid ? grid->getCallNum() : callNum, diceNum, getSelectType());
}

// Leaves callNum and callDiceNum as they are; receiveOprResult sets them when the call is reported
// back.
void DiceGameManager::callDicNum(int32_t num, int32_t diceNum, int32_t type) {
  dice::send("lj", Json{{"type", type}, {"count", num}, {"dice_point", diceNum}});
  drivingCloseOprPanel();
}

void DiceGameManager::open() {
  dice::send("lp", Json{{"k_type", 1}});
  drivingCloseOprPanel();
}

// Sends no user list; MulOpenSelManager::open sends the same request for chosen players.
void DiceGameManager::pi() {
  dice::send("lp", Json{{"k_type", 2}});
  drivingCloseOprPanel();
}

void DiceGameManager::openMulSel() {
  MulOpenSelManager* panel = MulOpenSelManager::Instance.get();
  if (!panel) return;
  std::vector<DiceGamePlayerData> others;
  // The records carry the calls stored by receiveOprResult, so the rows can show what each player
  // last called.
  for (const auto& [id, record] : playerDataDic)
    if (id != ownUserId()) others.push_back(record);
  panel->showPlayers(others);
}

// Ends the own turn after a call, an open or a challenge. The flag and the new generation both
// keep a waiting callCountdown from making a second move.
void DiceGameManager::drivingCloseOprPanel() {
  isOpr = true;
  ++callGeneration_;
  callTimer.close();
  setActive(answerPanel, false);
}

void DiceGameManager::receiveOprResult(int32_t userId, int32_t type, int32_t count, int32_t point) {
  const bool own = userId == ownUserId();
  // The player cannot challenge their own call, so these buttons show just for someone else's.
  setActive(piBtnObj, !own);
  setActive(mulBtnObj, !own);
  // This becomes the standing call that the next turn's buttons, point chooser and automatic move
  // work from.
  callNum = count;
  callDiceNum = point;
  if (auto it = playerDataDic.find(userId); it != playerDataDic.end()) {
    it->second.callType = type;
    it->second.callNum = count;
    it->second.callDicePoint = point;
  }
  if (PlayerItem* seat = seatOf(userId)) {
    seat->showCallResult(type, count, point);
    seat->closeTimeBar();
  }
}

// ---- the end of a round ----

void DiceGameManager::showOprResult(const DiceOPrResult& result, int32_t restart) {
  // A count of 0 makes the next showOprPanel treat the turn as the first call of a round.
  callNum = 0;
  callDiceNum = 0;
  currType = 1;
  // Cleared before the close is scheduled, because closeEscPanel starts the continue timer only
  // between rounds.
  isBegin = false;
  if (PlayerItem* seat = seatOf(result.k_user)) seat->addScore(result.k_score);
  if (PlayerItem* seat = seatOf(result.bk_user)) seat->addScore(result.bk_score);
  setActive(oprResultPanel, true);
  for (const auto& [userId, points] : result.playerDices) {
    PlayerItem* seat = seatOf(userId);
    if (!seat) continue;
    // The player's own dice are left out here, as showDiceResult handles them when the roll is
    // reported.
    if (userId != ownUserId()) seat->otherShowRollResult(points);
    seat->clearCallResult();
  }
  if (OprResultPanel* panel = OprResultPanel::Instance.get()) panel->showResult(result);
  StartCoroutine(closeEscPanel(kResultSeconds, restart, ++closeGeneration_));
}

void DiceGameManager::showEscape(const std::string& nickname, int32_t score, int32_t restart) {
  callNum = 0;
  callDiceNum = 0;
  currType = 1;
  setActive(escapePanel, true);
  if (ui::Text* t = escNicknameTxt.get()) t->setText(nickname);
  if (ui::Text* t = escScoreTxt.get()) t->setText(std::to_string(score));
  StartCoroutine(closeEscPanel(kResultSeconds, restart, ++closeGeneration_));
  if (restart <= 0) setActive(tobeConitunePanel, false);
}

engine::Task DiceGameManager::closeEscPanel(float seconds, int32_t restart, uint64_t generation) {
  co_await engine::seconds(seconds);
  // A newer result, a flight or leaving the table has taken over the closing.
  if (generation != closeGeneration_) co_return;
  hideOprResult();
  // With restart at 0 or below there is no next round to wait for. A positive value is the
  // continue time in seconds, skipped if a round began during the wait.
  if (restart <= 0) {
    setActive(tobeConitunePanel, false);
  } else if (!isBegin) {
    if (DiceContinuteTimer* timer = DiceContinuteTimer::Instance.get()) timer->setTotalTime(static_cast<float>(restart));
  }
}

void DiceGameManager::hideOprResult() {
  setActive(oprResultPanel, false);
  setActive(piBtnObj, false);
  setActive(mulBtnObj, false);
  setActive(escapePanel, false);
  for (auto& item : playerItems)
    if (PlayerItem* seat = item.get()) {
      // Hides just the call, not the time bar that clearCallResult would also close.
      if (CallNum* call = seat->callNumPanel.get()) setActive(engine::Ref<engine::GameObject>(&call->gameObject()), false);
    }
}

// ---- leaving ----

void DiceGameManager::quite() {
  // Between rounds the player leaves at once; during a round the dialog asks first and carries
  // QUIT_DICE_GAME as its message.
  if (!isBegin) return quitDiceGame();
  if (ResultTips* dialog = TipsOpener::confirmDialog()) dialog->init(kQuitText, EModelMessage::QUIT_DICE_GAME, {});
}

void DiceGameManager::quitDiceGame() {
  dice::send("lf", Json::object());
  closePopup();
}

void DiceGameManager::closePopup() {
  // Coroutines still waiting see a changed generation and return. Otherwise the ready countdown,
  // for one, could run out and send another leave message.
  ++readyGeneration_;
  ++rollGeneration_;
  ++callGeneration_;
  ++closeGeneration_;
  InventorySystem::closeDialog(gameObject());
  if (DiceGameOpener* opener = DiceGameOpener::Instance.get()) opener->showOprUI();
}

void DiceGameManager::removeItem(int32_t userId) {
  // When the own seat is removed the table just closes; no leave message is sent.
  if (userId == ownUserId()) return closePopup();
  setActive(answerPanel, false);
  setActive(kBtnObj, false);
  setActive(piBtnObj, false);
  setActive(mulBtnObj, false);
  setActive(diceSelPanel, true);
  callTimer.close();
  ++callGeneration_;
  if (PlayerItem* seat = seatOf(userId)) {
    seat->removeItem();
    setActive(seat->rollDicePanel, false);
    setActive(seat->rollDiceResultPanel, true);
  }
  // A delay of 0 stops each animation at once and drops dice reveals still waiting, as the round
  // ends with the player's departure.
  for (auto& item : playerItems)
    if (PlayerItem* seat = item.get()) seat->stopRoll(0);
  setActive(tobeConitunePanel, false);
  setActive(yBtn, false);
  // A rollCountdown still waiting wakes with its generation unchanged; this flag keeps it from
  // rolling. canRoll clears it for the next round.
  isRoll = true;
  isBegin = false;
  // Gone from both maps, so the point rule counts only the players still at the table.
  playerDic.erase(userId);
  playerDataDic.erase(userId);
}

void DiceGameManager::OnDestroy() {
  // Repeated from closePopup because the table can also be destroyed without going through it.
  ++readyGeneration_;
  ++rollGeneration_;
  ++callGeneration_;
  ++closeGeneration_;
  SingleInstance<DiceGameManager>::OnDestroy();
}

}  // namespace lumivale
