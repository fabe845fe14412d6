/*
 * Runs the client side of a tug-of-war table. The openers ask to join and create the popups; the
 * table keeps the seat items by user, the records by seat and the ready sets derived from those
 * records. Taps only send commands, and the seats, scores and results change when the matching
 * method is called with the server's data. One of three views shows at a time: seats, pulling or
 * result. A ready countdown runs in the seats view and leaves the table when it ends unready.
 * Whoever changes a record must rebuild the ready sets, because the start button depends on them.
 */
#include "games/tug/tug_of_war_game.h"

#include <algorithm>

#include "core/bus/e_model_message.h"
#include "core/dialogs/bottom.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/net/network_manager.h"
#include "core/records/obj_property.h"
#include "core/state/user.h"
#include "engine/application.h"
#include "engine/time.h"
#include "games/common/user_picture.h"
#include "games/tug/tug_of_war_pull.h"
#include "inventory/items/count_dialog.h"
#include "scene/menus/room_view.h"

namespace lumivale {

namespace tug {

// Without a network manager the command is dropped and the caller is not told.
void send(const std::string& code, Json body) {
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

// 0 stands for nobody signed in.
int32_t ownUserId() { return User::instance ? User::instance->user_id : 0; }

// Objects already in the wanted state are left alone, so repeated calls cause no needless
// activation.
void setActive(const engine::Ref<engine::GameObject>& ref, bool on) {
  if (engine::GameObject* go = ref.get(); go && go->activeSelf() != on) go->SetActive(on);
}

void setText(const engine::Ref<ui::Text>& ref, const std::string& text) {
  if (ui::Text* t = ref.get()) t->setText(text);
}

// The label itself is the store of the sum: "12" plus 3 becomes "15". An empty text or one without
// a leading number makes stoi throw, as does a number too large for an int, and the sum then
// starts from 0.
void addToShown(const engine::Ref<ui::Text>& ref, int32_t add) {
  ui::Text* t = ref.get();
  if (!t) return;
  int32_t shown = 0;
  try {
    shown = std::stoi(t->text());
  } catch (const std::exception&) {
  }
  t->setText(std::to_string(shown + add));
}

}  // namespace tug

// ---- a seat ----

void TugOfWarPlayerItem::showItem(const TugOfWarGamePlayerData& data) {
  // Stored before the picture is requested, since the check passed along with that request
  // compares the seat's current user with the one asked for.
  itemData = data;
  tug::setActive(noplayerPanel, false);
  tug::setActive(playerPanel, true);
  const int32_t id = data.userid;
  engine::Ref<TugOfWarPlayerItem> self = this;
  // A picture that comes after the seat changed hands is not shown.
  StartCoroutine(games::loadUserPicture(id, userImage, [self, id] {
    const TugOfWarPlayerItem* item = self.get();
    return item && item->shows(id);
  }));
  const TugOfWarGameManager* table = TugOfWarGameManager::Instance.get();
  setAdmin(table && table->admin_seatid == data.seat);
  setPlayerReady(data.start_status == 1);
  tug::setText(nicknameText, data.nickname);
}

// Clearing the record also makes shows() false, so a picture still on its way for the old user is
// not put on the free seat.
void TugOfWarPlayerItem::removeItem() {
  tug::setActive(playerPanel, false);
  tug::setActive(noplayerPanel, true);
  itemData.reset();
}

void TugOfWarPlayerItem::setPlayerReady(bool isReady) {
  tug::setActive(alreadyImg, isReady);
  tug::setActive(noreadyImg, !isReady);
}

void TugOfWarPlayerItem::setAdmin(bool isAdmin) { tug::setActive(adminImg, isAdmin); }

void TugOfWarPlayerItem::changeSeat(int32_t seat_id) {
  if (itemData) {
    ResultTips::ShowToastUI("该座位上已有人！", nullptr, "<color=#ffffffff>");
    return;
  }
  const TugOfWarGameManager* table = TugOfWarGameManager::Instance.get();
  // Only a request: the seat display is not touched here. Without a table the old seat goes out as
  // 0, which is no seat, since seats start at 1.
  tug::send("re", Json{{"old_seatid", table ? table->my_seatid : 0}, {"new_seatid", seat_id}});
}

void TugOfWarPlayerItem::showUserInfo() {
  if (!itemData || engine::Application::isIPhone()) return;
  HostMessage::showDialogUserInfo(itemData->userid, itemData->nickname);
}

void TugOfWarPlayerItem::addScore(int32_t add) { tug::addToShown(scoreText, add); }

// ---- the table ----

void TugOfWarGameManager::Start() {
  // A source already assigned or present on the object is used before a new one is added.
  if (!audioSource.get()) {
    engine::AudioSource* source = gameObject().GetComponent<engine::AudioSource>();
    audioSource = source ? source : gameObject().AddComponent<engine::AudioSource>();
  }
}

TugOfWarPlayerItem* TugOfWarGameManager::item(int32_t seat) const {
  // Seats count from 1 and the vector from 0, so seat 1 is playerItems[0]. Zero, negative and too
  // high seats give null, which callers must test.
  if (seat < 1 || seat > static_cast<int32_t>(playerItems.size())) return nullptr;
  return playerItems[static_cast<size_t>(seat - 1)].get();
}

void TugOfWarGameManager::showView(bool seats, bool pulling, bool result) {
  tug::setActive(seat_obj, seats);
  tug::setActive(opr_obj, pulling);
  tug::setActive(result_obj, result);
}

// Built anew from the records, never patched, so it has to run after a record is added, removed or
// changes its status. The parity of the seat picks the team: seat 3 goes to blue, seat 4 to red.
void TugOfWarGameManager::rebuildReadySets() {
  blueReadyPlayer.clear();
  redReadyPlayer.clear();
  for (const auto& [seat, record] : playerDataDic)
    if (record.start_status == 1) (seat % 2 == 1 ? blueReadyPlayer : redReadyPlayer)[seat] = record.userid;
}

void TugOfWarGameManager::ShowItems(int32_t adminSeat, const TugOfWarSlots::Players& players) {
  showViewBtn(false);
  playerDic.clear();
  playerDataDic.clear();
  showView(true, false, false);
  // Must be set before the loop, because showItem() reads it from the table to decide which seat
  // gets the admin mark.
  admin_seatid = adminSeat;
  const int32_t own = tug::ownUserId();
  for (const TugOfWarGamePlayerData& p : players) {
    TugOfWarPlayerItem* seatItem = item(p.seat);
    if (p.seat <= 0 || !seatItem) continue;
    if (p.userid == own) my_seatid = p.seat;
    seatItem->showItem(p);
    playerDic.try_emplace(p.userid, seatItem);
    playerDataDic.try_emplace(p.seat, p);
  }
  rebuildReadySets();
}

void TugOfWarGameManager::refreshPlayerItems(int32_t adminSeat, const TugOfWarSlots::Players& players) {
  // ShowItems() touches only the seats in its list, so all seats are emptied first; otherwise a
  // player who has left would stay in view.
  for (const auto& seatItem : playerItems)
    if (TugOfWarPlayerItem* i = seatItem.get()) i->removeItem();
  playerDic.clear();
  playerDataDic.clear();
  ShowItems(adminSeat, players);
}

void TugOfWarGameManager::AddItem(const TugOfWarGamePlayerData& player) {
  TugOfWarPlayerItem* seatItem = item(player.seat);
  if (!seatItem) return;
  seatItem->showItem(player);
  playerDic.try_emplace(player.userid, seatItem);
  playerDataDic.try_emplace(player.seat, player);
  rebuildReadySets();
}

void TugOfWarGameManager::removeItem(int32_t seat_id, int32_t userid, int32_t admin_seat, const std::string&) {
  // When the user himself is removed the whole popup closes, so its maps need no update.
  if (userid == tug::ownUserId()) {
    InventorySystem::closeDialog(gameObject());
    if (TugOfWarGameOpener* opener = TugOfWarGameOpener::Instance.get()) opener->showOprUI();
    return;
  }
  if (auto it = playerDic.find(userid); it != playerDic.end()) {
    if (TugOfWarPlayerItem* i = it->second.get()) i->removeItem();
    playerDic.erase(it);
  }
  playerDataDic.erase(seat_id);
  // An admin seat of -1 means no change. The old mark is taken off while admin_seatid still names
  // the old seat; after the assignment that seat could no longer be found.
  if (admin_seat != -1 && admin_seat != admin_seatid) {
    if (TugOfWarPlayerItem* old = item(admin_seatid)) old->setAdmin(false);
    admin_seatid = admin_seat;
    if (TugOfWarPlayerItem* now = item(admin_seat)) now->setAdmin(true);
  }
  rebuildReadySets();
}

void TugOfWarGameManager::already(int32_t seat_id, int32_t userid, int32_t action) {
  if (userid == tug::ownUserId())
    if (ui::Button* b = readyButton.get()) b->gameObject().SetActive(action != 1);
  // The status is written only if the seat still belongs to that user, so a late message cannot
  // mark its next owner. The ready sets are rebuilt after this, as they read the status.
  if (auto it = playerDataDic.find(seat_id); it != playerDataDic.end() && it->second.userid == userid)
    it->second.start_status = action == 1 ? 1 : 0;
  rebuildReadySets();
  if (auto it = playerDic.find(userid); it != playerDic.end())
    if (TugOfWarPlayerItem* i = it->second.get()) i->setPlayerReady(action == 1);
}

// Getting ready does not stop the countdown directly: it sees isReady on its next frame, shows
// "VS" and ends. Cancelling clears the flag first and then starts a full new countdown. The ready
// mark on the seat is not changed here but in already().
void TugOfWarGameManager::prepare(int32_t action) {
  if (action == 1) {
    isReady = true;
    showView(true, false, false);
  } else {
    isReady = false;
    TimeReadyDown(kReadyTime);
  }
  tug::send("rb", Json{{"action", action}});
}

// Only asks for the start; the view changes in gameStart().
void TugOfWarGameManager::btnStartGame() { tug::send("rs", Json{{"action", 1}}); }

// The admin has to be ready as well, since everyone in playerDic is counted. Seats 1, 2, 3 and 4
// all ready give 2 + 2 = 4 and 2 = 2, so the button may show. Seats 1 and 3 ready give 2 + 0 = 2
// but 2 against 0, so it may not.
bool TugOfWarGameManager::mayStart() const {
  return admin_seatid == my_seatid && playerDic.size() > 1 &&
         blueReadyPlayer.size() + redReadyPlayer.size() == playerDic.size() && blueReadyPlayer.size() == redReadyPlayer.size();
}

bool TugOfWarGameManager::userSeated() const { return playerDic.contains(tug::ownUserId()); }

void TugOfWarGameManager::OnDestroy() {
  // Makes the number held by a running countdown stale, so it can no longer act for a table that
  // is going away.
  ++countdowns_;
  SingleInstance<TugOfWarGameManager>::OnDestroy();
}

void TugOfWarGameManager::Update() {
  if (ui::Button* start = startButton.get()) {
    // Asked on each frame, so methods that change seats, readiness or the admin need not update
    // the button themselves.
    const bool show = mayStart();
    if (start->gameObject().activeSelf() != show) start->gameObject().SetActive(show);
  }
}

void TugOfWarGameManager::gameStart(int32_t totalTime) {
  isBegin = true;
  // The ready countdown has no say during a game.
  ++countdowns_;
  showView(false, true, false);
  if (TugOfWarOprPanel* opr = TugOfWarOprPanel::Instance.get()) {
    opr->readyToGo(totalTime);
    opr->showPlayerItems(playerDataDic);
  }
  if (TugOfWarGameOpener* opener = TugOfWarGameOpener::Instance.get()) opener->hideOprUI();
}

void TugOfWarGameManager::jiesuan(const TugOfWarResultData& resultData) {
  // From here on quite() leaves at once again instead of asking for confirmation.
  isBegin = false;
  showView(false, false, true);
  if (TugOfWarResultPanel* result = TugOfWarResultPanel::Instance.get())
    result->showResult(resultData, playerDic.contains(tug::ownUserId()));
  setNoReady();
}

void TugOfWarGameManager::setNoReady() {
  const int32_t own = tug::ownUserId();
  for (const auto& [userId, seatItem] : playerDic) {
    if (userId == own && readyButton.get()) {
      // Must be cleared before the countdown starts, or that countdown would end on its first pass
      // with "VS". A watcher has no entry in playerDic and so gets no countdown.
      isReady = false;
      readyButton->gameObject().SetActive(true);
      TimeReadyDown(kReadyTime);
    }
    if (TugOfWarPlayerItem* i = seatItem.get()) i->setPlayerReady(false);
  }
  // The records are reset along with the sets; otherwise the next rebuild would bring the old
  // ready players back.
  for (auto& [seat, record] : playerDataDic) record.start_status = 0;
  blueReadyPlayer.clear();
  redReadyPlayer.clear();
}

void TugOfWarGameManager::closeResultPanel() {
  // A watcher has no seat to return to, so closing the result also ends his watching.
  if (!playerDic.contains(tug::ownUserId())) {
    quitViewGame();
    return;
  }
  showView(true, false, false);
}

void TugOfWarGameManager::ShowLookPlayerItems(int32_t blueScore, int32_t redScore,
                                              const std::map<int32_t, TugOfWarGamePlayerData>& players) {
  showView(false, true, false);
  if (TugOfWarOprPanel* opr = TugOfWarOprPanel::Instance.get()) {
    // The players go only to the pulling panel. playerDic is not filled, so userSeated() does not
    // count the watcher as seated, and quitting takes the watcher's way out. Seat 0 and point 0 in
    // the next call name no seat and add no point; only the team scores matter.
    opr->showPlayerItems(players);
    opr->updateScore(0, 0, blueScore, redScore);
  }
  showViewBtn(true);
  if (TugOfWarGameOpener* opener = TugOfWarGameOpener::Instance.get()) opener->hideOprUI();
}

void TugOfWarGameManager::showViewBtn(bool isShow) {
  if (ui::Button* b = viewBtn.get()) b->gameObject().SetActive(isShow);
}

void TugOfWarGameManager::quite() {
  // A watcher has no seat to leave: he stops watching.
  if (!userSeated()) {
    quitViewGame();
    return;
  }
  if (!isBegin) {
    quitTugOfWarGame();
    return;
  }
  // Nothing is sent or closed yet: the dialog only asks, and the leaving itself waits for the
  // confirmation.
  if (ResultTips* dialog = TipsOpener::confirmDialog()) dialog->init(kQuitAsk, EModelMessage::QUIT_TUG_GAME, std::any());
}

void TugOfWarGameManager::leave(const char* code) {
  tug::send(code, Json::object());
  // Stops the countdown now. If it ran out while the popup was still closing, it would leave a
  // second time and send another command.
  ++countdowns_;
  InventorySystem::closeDialog(gameObject());
  if (TugOfWarGameOpener* opener = TugOfWarGameOpener::Instance.get()) opener->showOprUI();
}

void TugOfWarGameManager::quitTugOfWarGame() { leave("rf"); }
void TugOfWarGameManager::quitViewGame() { leave("ri"); }

void TugOfWarGameManager::intoGame() { TimeReadyDown(kReadyTime); }

// Each start takes a new number, so at most one countdown is current. If number 3 is running, this
// one gets 4, and number 3 ends at its next check.
void TugOfWarGameManager::TimeReadyDown(float totalTime) { StartCoroutine(readyCountdown(++countdowns_, totalTime)); }

engine::Task TugOfWarGameManager::readyCountdown(uint32_t generation, float total) {
  currTime = total;
  // A newer countdown (a cancel, a result) takes the place of this one.
  while (generation == countdowns_) {
    // Checked before the time is reduced, so "0" is still shown for a frame before the table is
    // left. Readiness wins if both hold. From 20 the text soon reads "19", because the fraction is
    // cut off.
    if (currTime <= 0 || isReady) {
      if (isReady)
        tug::setText(timeText, "VS");
      else
        quitTugOfWarGame();
      co_return;
    }
    currTime -= static_cast<float>(engine::Time::deltaTime());
    tug::setText(timeText, std::to_string(static_cast<int>(std::max(0.0f, currTime))));
    co_await engine::nextFrame();
  }
}

void TugOfWarGameManager::PlayEffectAudio(const std::string& assetName) {
  if (engine::Application::isIPhone()) return;
  engine::AudioSource* source = audioSource.get();
  auto clip = engine::AudioClip::Load("Sound/" + assetName);
  if (!source || !clip) return;
  // There is one source, so a new effect replaces the clip set before it.
  source->clip = std::move(clip);
  source->Play();
}

// ---- the stake panels ----

template <class Self>
void TugOfWarStakePanel<Self>::intoGame() {
  if (TugOfWarGameManager* table = TugOfWarGameManager::Instance.get()) table->TimeReadyDown(TugOfWarGameManager::kReadyTime);
  // Zero is the stopped state for Update(), so the panel cannot run out and leave the table while
  // it is closing.
  readytime = 0;
  InventorySystem::closeDialog(this->gameObject());
}

template <class Self>
void TugOfWarStakePanel<Self>::closeGame() {
  readytime = 0;
  // Sent directly and not through the table's leave(), so the user also gets out when no table
  // popup exists.
  tug::send("rf", Json::object());
  InventorySystem::closeDialog(this->gameObject());
  if (TugOfWarGameManager* table = TugOfWarGameManager::Instance.get()) InventorySystem::closeDialog(table->gameObject());
  if (TugOfWarGameOpener* opener = TugOfWarGameOpener::Instance.get()) opener->showOprUI();
}

template <class Self>
void TugOfWarStakePanel<Self>::Update() {
  // At zero or below the panel no longer counts. closeGame() sets zero as well, so running out
  // triggers it once.
  if (readytime <= 0) return;
  readytime -= static_cast<float>(engine::Time::deltaTime());
  tug::setText(timeText, std::to_string(static_cast<int>(std::max(0.0f, readytime))));
  if (readytime <= 0) closeGame();
}

// The template's bodies are in this source file, so other sources can link to them only through
// these two lines. A further stake panel type needs its own line here.
template class TugOfWarStakePanel<TugOfWarSelectBase>;
template class TugOfWarStakePanel<TugOfWarBaseTip>;

void TugOfWarSelectBase::choseBase(int32_t stake) { baseNum = stake; }

// Hides the base method, which is not virtual, so it must be called on this type for the stake to
// be sent. The stake goes out before the panel closes.
void TugOfWarSelectBase::intoGame() {
  tug::send("rD", Json{{"fan", baseNum}});
  TugOfWarStakePanel::intoGame();
}

void TugOfWarBaseTip::showFan(int32_t stake) { tug::setText(fanText, std::to_string(stake) + "铜"); }

// ---- the openers ----

void TugOfWarGameOpener::enterGameTable(engine::GameObject& target) {
  const ObjProperty* p = target.GetComponent<ObjProperty>();
  if (!p) {
    // No record, no seat id: asking for seat "0-0-1" would join a table nobody tapped.
    Log4U::LogWarning("tug-of-war table without its record:", target.name());
    return;
  }
  tug::send("ra", Json{{"seat", p->seatId(1)}, {"pass", ""}});
}

void TugOfWarGameOpener::openPanel() {
  // Only the creation is skipped for an open table; the microphone and button bar steps below run
  // on each call.
  if (!TugOfWarGameManager::Instance.get()) {
    TugOfWarGameManager::RegisterPanel();
    OpenPanelPopup(gameObject(), TugOfWarGameManager::kPanel);
  }
  Bottom::showMicOrNot(3, this);
  if (engine::GameObject* bar = bottomBtn.get()) bar->SetActive(false);
}

void TugOfWarGameOpener::showOprUI() {
  if (engine::GameObject* bar = bottomBtn.get()) bar->SetActive(true);
  Bottom::showMicOrNot(0, this);
}

void TugOfWarGameOpener::hideOprUI() {
  if (engine::GameObject* bar = bottomBtn.get()) bar->SetActive(false);
  Bottom::showMicOrNot(1, this);
}

void TugOfWarSelectBaseOpener::open() {
  // A second call leaves the open panel as it is, with its countdown running on and the chosen
  // stake kept.
  if (TugOfWarSelectBase::Instance.get()) return;
  TugOfWarSelectBase::RegisterPanel();
  OpenPanelPopup(gameObject(), TugOfWarSelectBase::kPanel);
}

void TugOfWarTipsOpener::open() {
  if (TugOfWarBaseTip::Instance.get()) return;
  TugOfWarBaseTip::RegisterPanel();
  OpenPanelPopup(gameObject(), TugOfWarBaseTip::kPanel);
}

}  // namespace lumivale
