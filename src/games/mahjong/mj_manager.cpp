/*
 * Runs one mahjong table on the client: calls that report table events update the seats, wall and
 * hand on screen, and the user's answers go out as small JSON messages. Seats 1 to 4 are mapped
 * onto four fixed views, with the user at view 0, and seat lookups go through that map. A hand
 * starts with gameBegin, whose dice pause opens the gate that the deal from ShowMahJong waits for.
 * After that myCards, the row of hand tiles and the separate drawn tile have to stay in step,
 * while currentOutCardIndex holds the seat whose discard is awaited.
 */
#include "games/mahjong/mj_manager.h"

#include <algorithm>
#include <charconv>

#include "core/bus/e_model_message.h"
#include "core/bus/message.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/log/log4u.h"
#include "core/net/network_manager.h"
#include "core/state/user.h"
#include "engine/debug_log.h"
#include "engine/transform.h"
#include "games/ddz/ddz_parts.h"
#include "games/mahjong/mj_claims.h"
#include "games/mahjong/mj_opener.h"
#include "games/mahjong/mj_panels.h"
#include "games/mahjong/mj_seat_views.h"
#include "inventory/items/count_dialog.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/sprite_frame_animation.h"
#include "ui/text.h"

namespace lumivale::MahJong {

namespace {

// Without a network manager the message is dropped and the caller is not told.
void send(const std::string& code, Json body) {
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

int32_t ownUserId() { return User::instance ? User::instance->user_id : 0; }

// The face-down hand tiles of views 1, 2 and 3.
constexpr const char* kOtherTiles[4] = {nullptr, "MaJiang/Mahjong3", "MaJiang/Mahjong2", "MaJiang/Mahjong1"};
// The wall backs of views 0..3.
constexpr const char* kWallBacks[4] = {"tdbgs_4", "tdbgs_1", "tdbgs_2", "tdbgs_3"};

// Steps one view back around the table, from 0 to 3. The wall is opened and used up in this
// direction.
int previousView(int view) { return view - 1 < 0 ? 3 : view - 1; }

}  // namespace

// ---- life ----

void MaJiangManager::Awake() {
  // The first live manager keeps the role. Start and OnDestroy check the instance too, so a
  // duplicate loads nothing and sends nothing.
  if (MaJiangManager* live = instance.get(); live && live != this) return;
  instance = this;
}

void MaJiangManager::Start() {
  if (instance.get() != this) return;
  mjSpriteDic = ui::Sprite::LoadFolder(kSpriteFolder);
  showTimeReadyOrNot(true);
  if (ui::Button* ready = btnReady_2.get()) {
    engine::Ref<MaJiangManager> self = this;
    ready->onClick.AddListener([self] {
      if (MaJiangManager* m = self.get()) m->readyButton();
    });
  }
  shown_ = true;
}

// Holds the marker half a unit above the newest discard each frame and hides it while newOutPoint
// yields no tile.
void MaJiangManager::Update() {
  engine::GameObject* marker = biaojiPoint.get();
  if (!marker) return;
  engine::GameObject* tile = newOutPoint.get();
  ddz::setActive(marker, tile != nullptr);
  if (tile) marker->transform().setPosition(tile->transform().position() + glm::vec3(0, 0.5f, 0));
}

void MaJiangManager::OnDestroy() {
  if (instance.get() != this) return;
  instance = nullptr;
  // A panel that goes without the user leaving (a scene change) still gives the seat up.
  if (!left_) send("mp", Json::object());
}

// ---- seats ----

std::shared_ptr<ui::Sprite> MaJiangManager::sprite(const std::string& name) const {
  auto it = mjSpriteDic.find(name);
  return it == mjSpriteDic.end() ? nullptr : it->second;
}

UserNode* MaJiangManager::nodeOf(int32_t seat) const {
  auto it = userNodeDic.find(seat);
  return it == userNodeDic.end() ? nullptr : it->second.get();
}

UserNodeMaJiangInfo* MaJiangManager::panelOf(int32_t seat) const {
  UserNode* node = nodeOf(seat);
  return node ? node->userNodeMaJiangInfo.get() : nullptr;
}

// Gives each view its seat, counting on from the user's own and wrapping after 4: with myPostion
// 3, views 0 to 3 become seats 3, 4, 1 and 2. The user's record must be in gameInfo before this
// runs, since the whole order starts from it.
void MaJiangManager::mapSeats() {
  userNodeDic.clear();
  int32_t key = gameInfo->myPostion;
  for (size_t i = 0; i < userNodes.size(); ++i) {
    userNodeDic[key] = userNodes[i];
    if (UserNode* node = userNodes[i].get()) node->postion = key;
    key = key + 1 > 4 ? 1 : key + 1;
  }
}

void MaJiangManager::fillSeat(const InventorySystem::GameData& user) {
  UserNode* node = nodeOf(user.seat);
  if (!node) return;
  node->SetUserCname(user.nickname);
  node->SetScore(std::to_string(user.score));
  node->SetUserImageUrl(user.userId);
  node->SetReadyImg(user.is_ready);
  node->postion = user.seat;
  node->username = user.nickname;
}

void MaJiangManager::ShowUserInfo() {
  mapSeats();
  for (const auto& user : gameInfo->GetUsers()) fillSeat(user);
}

void MaJiangManager::addUserInfo(const InventorySystem::GameData& user) {
  // removeUser drops the seat from the map, so the map is rebuilt before the newcomer is looked
  // up.
  mapSeats();
  fillSeat(user);
}

void MaJiangManager::setReadyStatus(const InventorySystem::GameData& user) {
  if (UserNode* node = nodeOf(user.seat)) node->SetReadyImg(user.is_ready);
}

void MaJiangManager::removeUser(const InventorySystem::GameData& user) {
  UserNode* node = nodeOf(user.seat);
  // The record goes even when the seat has no node, so a later ShowUserInfo does not bring the
  // player back.
  gameInfo->Remove(user.userId);
  if (!node) return;
  node->ClearUserInfo();
  userNodeDic.erase(user.seat);
  node->clearSeatAllCard();
  // The drawn tile is the user's: it goes only when the user is the one leaving.
  if (user.userId == ownUserId() || user.seat == gameInfo->myPostion) destroyDrawnTile();
}

void MaJiangManager::showFan(int32_t fan) {
  gameInfo->gameFanshu = std::to_string(fan);
  if (ui::Text* t = fanText.get()) t->setText(gameInfo->gameFanshu);
}

// ---- ready, continue, leave ----

void MaJiangManager::showTimeReadyOrNot(bool show) {
  engine::GameObject* panel = tobeReadyPanel.get();
  if (!panel) return;
  ddz::setActive(panel, show);
  if (auto* timer = panel->GetComponent<MJContinuteTimer>()) timer->setTotalTime(kReadySeconds, show);
}

void MaJiangManager::readyButton() {
  // isClick stays set from the first press until hideBenReady clears it, so repeated presses send
  // a single message.
  if (isClick) {
    engine::Debug::Log("************************************");
    engine::Debug::Log("你点击的太快了，服务器还没有反应过来！");
    engine::Debug::Log("************************************");
    return;
  }
  isClick = true;
  send("mb", Json{{"action", 1}});
}

void MaJiangManager::readyAction(int32_t action) { send("mb", Json{{"action", action}}); }

void MaJiangManager::hideBenReady() {
  if (ui::Button* ready = btnReady_2.get()) ddz::setActive(&ready->gameObject(), false);
  isClick = false;
  showTimeReadyOrNot(false);
}

void MaJiangManager::showRuleOrNot(bool show) { ddz::setActive(rulePanel.get(), show); }

// Only asks the question; the seat is kept until leaveGame runs.
void MaJiangManager::quiteGame() {
  if (ResultTips* tips = TipsOpener::confirmDialog()) tips->init("确定退出游戏吗?", EModelMessage::QUIT_MJ_GAME, std::any());
}

void MaJiangManager::leaveGame() {
  if (left_) return;
  // Set before the dialog closes, so that OnDestroy sees the seat was already given up and does
  // not send the message again.
  left_ = true;
  send("mp", Json::object());
  if (MaJiangGameOpener* opener = MaJiangGameOpener::Instance.get()) opener->showOprUI();
  InventorySystem::closeDialog(gameObject());
}

// Clears what the last hand left on the table, then sends the same message as the ready button,
// but without its isClick guard.
void MaJiangManager::next() {
  for (const auto& p : userNodesMaJiang)
    if (UserNodeMaJiangInfo* panel = p.get()) {
      panel->clearAllPanel();
      panel->showHuImg(false, 0);
      panel->showPaoImg(false);
    }
  destroyDrawnTile();
  if (MJOverPanel* over = overPanel.get()) ddz::setActive(&over->gameObject(), false);
  send("mb", Json{{"action", 1}});
}

// ---- the hand begins ----

void MaJiangManager::gameBegin(int32_t dealerSeat, int32_t touzi1, int32_t touzi2) {
  // Stored before the dice task starts, because SetHitPoint looks for the dealer's view to find
  // where the wall opens.
  dealer = dealerSeat;
  for (const auto& n : userNodes)
    if (UserNode* node = n.get()) node->SetSeat(dealer);
  CardDesktopShow();
  StartCoroutine(diceTask(touzi1, touzi2));
}

// Shows the dice for kDiceSeconds and then sets canshowCard. A deal that arrives meanwhile waits
// on that flag in dealTask.
engine::Task MaJiangManager::diceTask(int32_t touzi1, int32_t touzi2) {
  if (Touzi* dice = touzi.get()) dice->TouziShow(true);
  SetHitPoint(touzi1, touzi2);
  co_await engine::seconds(kDiceSeconds);
  if (Touzi* dice = touzi.get()) dice->TouziShow(false);
  canshowCard = true;
}

// Shows the two dice and works out where the wall is opened. The sum is counted in views back from
// the dealer, and the smaller die gives the place in that wall, counted from 1. With the dealer at
// view 0 and dice 3 and 4, seven steps back end at view 1 and the place is 3.
void MaJiangManager::SetHitPoint(int32_t touziOne, int32_t touziTwo) {
  if (Touzi* dice = touzi.get()) {
    if (auto* one = dice->touziOne().get()) one->setFinalPicture("MaJiang/Touzi/touzi" + std::to_string(touziOne));
    if (auto* two = dice->touziTwo().get()) two->setFinalPicture("MaJiang/Touzi/touzi" + std::to_string(touziTwo));
    if (GameAudio* audio = GameAudio::instance()) audio->PlayaudioSourceRole("touzi");
    dice->PlayerAllAnimation();
  }
  int view = -1;
  for (size_t i = 0; i < userNodes.size(); ++i)
    if (UserNode* node = userNodes[i].get(); node && node->postion == dealer) view = static_cast<int>(i);
  // When no view holds the dealer's seat, the wall opens at view 0.
  if (view < 0) {
    inWhoGetCard = 0;
  } else {
    for (int32_t k = 0; k < touziOne + touziTwo; ++k) view = previousView(view);
    inWhoGetCard = view;
  }
  inWhoGetCardIndex = std::min(touziOne, touziTwo);
}

void MaJiangManager::CardDesktopShow() {
  for (size_t i = 0; i < userNodesMaJiang.size(); ++i)
    if (UserNodeMaJiangInfo* panel = userNodesMaJiang[i].get())
      if (AwaitCardList* wall = panel->_awaitCard.get()) {
        // A wall left from an earlier hand goes first.
        wall->clearAllCard();
        wall->AddCardInTable(kWallBacks[i]);
      }
}

// Hides the next wall tile, the upper one of a place before the lower, and returns false when none
// was found. With place 3, the first call hides the upper tile, the second the lower, and the
// third finds both gone and moves on to the upper tile of place 4.
bool MaJiangManager::CardDesktopShowOff() {
  auto wallOf = [this](int view) -> AwaitCardList* {
    UserNodeMaJiangInfo* panel = view >= 0 && view < 4 ? userNodesMaJiang[static_cast<size_t>(view)].get() : nullptr;
    return panel ? panel->_awaitCard.get() : nullptr;
  };
  // A call that finds no tile moves on one place per round; the limit ends the search when the
  // walls are missing or used up.
  for (int attempt = 0; attempt < 4; ++attempt) {
    AwaitCardList* wall = wallOf(inWhoGetCard);
    // Past the end of this wall, the count goes on at place 1 of the previous view.
    if (!wall || wall->indexDownList().size() < static_cast<size_t>(std::max(inWhoGetCardIndex, 0))) {
      inWhoGetCard = previousView(inWhoGetCard);
      inWhoGetCardIndex = 1;
      wall = wallOf(inWhoGetCard);
    }
    // The place counts from 1 and the lists from 0; the clamp keeps the index from going below
    // zero.
    const size_t at = static_cast<size_t>(std::max(inWhoGetCardIndex, 1) - 1);
    if (wall) {
      for (auto* list : {&wall->indexUpList(), &wall->indexDownList()}) {
        if (at >= list->size()) continue;
        engine::GameObject* tile = (*list)[at].get();
        if (tile && tile->activeSelf()) {
          tile->SetActive(false);
          return true;
        }
      }
    }
    ++inWhoGetCardIndex;
  }
  return false;
}

// ---- the deal and the own hand ----

std::vector<int32_t> MaJiangManager::TransCard(const std::vector<std::string>& cards) {
  std::vector<int32_t> out;
  for (const std::string& text : cards) {
    int32_t code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    // from_chars stops at the first character that is no digit, so the end is compared too: "12x"
    // is rejected rather than read as 12. Rejected texts are left out, which makes the result
    // shorter than the input.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
      Log4U::LogWarning("mahjong: tile \"" + text + "\" is no number");
      continue;
    }
    out.push_back(code);
  }
  return out;
}

std::vector<int32_t>& MaJiangManager::SortCard(std::vector<int32_t>& cards) {
  std::sort(cards.begin(), cards.end());
  return cards;
}

void MaJiangManager::ShowMahJong(const std::vector<std::string>& cards) {
  std::vector<int32_t> hand = TransCard(cards);
  // The codes are known at once, while the tiles appear later, step by step, in dealTask.
  myCards = SortCard(hand);
  // A newer deal replaces one still being laid out.
  ++dealSerial_;
  StartCoroutine(dealTask());
}

// Lays out the hand one tile at a time, with one for each other seat. Each round takes four tiles
// off the wall, so a hand of 13 takes 52, and the extra tile makes 53.
engine::Task MaJiangManager::dealTask() {
  const uint64_t serial = dealSerial_;
  // The wait also ends when a newer deal has raised the serial, so a replaced task does not stay
  // waiting for the dice.
  co_await engine::until([this, serial] { return canshowCard || serial != dealSerial_; });
  // A copy, because myCards can change while the loop is suspended between tiles.
  const std::vector<int32_t> hand = myCards;
  for (int32_t card : hand) {
    co_await engine::seconds(kDealStep);
    // Checked again after the pause, before anything is added, so an outdated deal puts no tile
    // into the new hand.
    if (serial != dealSerial_) co_return;
    MyClone(card);
    CardDesktopShowOff();
    OthersClone();
  }
  if (serial != dealSerial_) co_return;
  // The dealer's extra tile.
  CardDesktopShowOff();
  // Closes the gate again, so the next deal waits for its own dice.
  canshowCard = false;
  // The dealer discards first and so needs one more tile, which is asked for only now that the row
  // is complete.
  if (dealer == gameInfo->myPostion) sendTOGetCard();
}

engine::GameObject* MaJiangManager::makeHandTile(TileRow& row, int32_t card) {
  engine::GameObject* templ = ui::Prefabs::Template(kHandTile);
  if (!templ) return nullptr;
  engine::GameObject* tile = row.add(*templ);
  bindHandTile(*tile);
  setHandTile(*tile, card);
  return tile;
}

// Adds the tap listener, so it must run once per tile object. Tiles that are reused go through
// setHandTile alone; binding them again would make one tap count twice.
void MaJiangManager::bindHandTile(engine::GameObject& tile) {
  engine::GameObject* face = ddz::childObject(tile, "Card");
  if (!face) return;
  auto* listener = face->GetComponent<CardClickListener>();
  auto* button = face->GetComponent<ui::Button>();
  if (!listener || !button) return;
  engine::Ref<CardClickListener> ref = listener;
  button->onClick.AddListener([ref] {
    if (CardClickListener* l = ref.get()) l->Move();
  });
}

// Can be repeated on the same tile: it changes the name, the picture and the id that
// CardClickListener::Move sends as the discard.
void MaJiangManager::setHandTile(engine::GameObject& tile, int32_t card) {
  const std::string code = std::to_string(card);
  tile.setName(code);
  engine::GameObject* face = ddz::childObject(tile, "Card");
  if (!face) return;
  if (auto* image = face->GetComponent<ui::Image>()) image->sprite = sprite("p4b1_" + code);
  if (auto* listener = face->GetComponent<CardClickListener>()) listener->setCardID(card);
}

// View 0 is the user's, whatever the seat number.
TileRow* MaJiangManager::ownRow() const {
  UserNodeMaJiangInfo* own = userNodesMaJiang[0].get();
  return own ? own->owerMahJong_Content.get() : nullptr;
}

void MaJiangManager::MyClone(int32_t card) {
  if (TileRow* row = ownRow()) makeHandTile(*row, card);
}

void MaJiangManager::OthersClone() {
  for (size_t view : {size_t{3}, size_t{2}, size_t{1}}) {
    UserNodeMaJiangInfo* panel = userNodesMaJiang[view].get();
    TileRow* row = panel ? panel->owerMahJong_Content.get() : nullptr;
    if (engine::GameObject* templ = row ? ui::Prefabs::Template(kOtherTiles[view]) : nullptr) row->add(*templ);
    // The wall loses a tile even when the seat's row or template is missing, so the wall count
    // stays right.
    CardDesktopShowOff();
  }
}

void MaJiangManager::sendTOGetCard() { send("me", Json::object()); }

engine::GameObject* MaJiangManager::drawnTile() const { return drawn_.get(); }

void MaJiangManager::destroyDrawnTile() {
  if (engine::GameObject* tile = drawn_.get()) engine::GameObject::Destroy(tile);
  drawn_ = nullptr;
}

// Shows a drawn tile in its own holder beside the row and puts its code at the end of myCards.
// Until the next discard or claim, myCards is therefore one longer than the row, and its last
// entry is the drawn tile.
void MaJiangManager::ShowMoMahJong(int32_t card, int32_t win, int32_t mg, int32_t gangCard) {
  engine::GameObject* holder = moMahJong.get();
  engine::GameObject* templ = ui::Prefabs::Template(kHandTile);
  if (holder && templ) {
    if (drawnTile()) {
      // A second draw before a discard (after a kong): the earlier tile joins the hand.
      destroyDrawnTile();
      // The earlier draw is already in myCards, so sorting and refreshing is enough to give it a
      // place in the row.
      SortCard(myCards);
      refreshMyMaHjong();
    }
    engine::GameObject* tile = engine::GameObject::Instantiate(*templ, holder);
    tile->SetActive(true);
    drawn_ = tile;
    ui::RectTransform::Of(*tile).setAnchoredPosition({0, 0});
    bindHandTile(*tile);
    setHandTile(*tile, card);
    TileRow* row = ownRow();
    const float n = row ? static_cast<float>(row->size()) : 0;
    const glm::vec3 at = holder->transform().localPosition();
    // Keeps the holder to the right of the row as it shrinks: x is 1165 with 13 tiles and 850 with
    // 10.
    holder->transform().setLocalPosition({55 * n + 450 - 50 * (13 - n), at.y, 0});
  }
  // Remembered as the tile OverTimer discards when the user lets the time run out.
  lastMoCard = card;
  myCards.push_back(card);
  lowerRaised();
  // The user's own seat goes in as the claimed seat, which is how sendMsgMf later tells a pass on
  // the own draw from a pass on a discard.
  if (win == 1 || mg == 1) showPengOprPanel(0, mg, win, card, gangCard, gameInfo->myPostion, std::nullopt);
}

// Takes out one copy at most and leaves the tiles on screen alone.
void MaJiangManager::removeMyCard(int32_t card) {
  auto it = std::find(myCards.begin(), myCards.end(), card);
  if (it != myCards.end()) myCards.erase(it);
}

// Takes one copy of the card out of the hand and brings the row back in step. With 11, 12, 13 in
// the row and 12 drawn, giving up 11 leaves two row tiles, and the refresh adds a third to show
// 12, 12, 13.
void MaJiangManager::dealMajHong(int32_t card) {
  // Searched from the back, so when the drawn tile equals one in the row, the drawn one goes.
  for (size_t k = myCards.size(); k-- > 0;) {
    if (myCards[k] != card) continue;
    myCards.erase(myCards.begin() + static_cast<std::ptrdiff_t>(k));
    // The drawn tile's index equals the row size and has no row tile to remove.
    if (TileRow* row = ownRow(); row && k < row->size()) row->removeAt(k);
    break;
  }
  // If the drawn tile was kept, its code is still in myCards and refreshMyMaHjong shows it in the
  // row.
  destroyDrawnTile();
  SortCard(myCards);
  refreshMyMaHjong();
}

// Makes the row match myCards by position: existing tiles are relabelled, missing ones made, and
// surplus ones cut from the end.
void MaJiangManager::refreshMyMaHjong() {
  TileRow* row = ownRow();
  if (!row) return;
  for (size_t i = 0; i < myCards.size(); ++i) {
    if (engine::GameObject* tile = row->at(i))
      setHandTile(*tile, myCards[i]);
    else
      makeHandTile(*row, myCards[i]);
  }
  if (row->size() > myCards.size()) row->removeLast(row->size() - myCards.size());
  // After relabelling, the raised tile may show another card, so the raise is dropped.
  lowerRaised();
}

void MaJiangManager::lowerRaised() {
  engine::GameObject* raised = currentObj.get();
  // kRaise has to equal the height CardClickListener::movePos adds, or tiles would drift with each
  // raise.
  if (raised) raised->transform().setLocalPosition(raised->transform().localPosition() - glm::vec3(0, kRaise, 0));
  currentObj = nullptr;
}

// ---- turns ----

void MaJiangManager::pointTimerAt(int32_t seat) {
  UserNode* node = nodeOf(seat);
  if (TimerPanel* timer = timerPanel.get(); timer && node) timer->UpdateTimer(node->turnpath);
}

void MaJiangManager::turnToPlayer(int32_t seat_id, int32_t gth) {
  // The wall loses its tile in either case; a positive gth leaves the turn and the timer as they
  // were.
  CardDesktopShowOff();
  if (gth > 0) return;
  currentOutCardIndex = seat_id;
  pointTimerAt(seat_id);
}

// Type 0 has the user ask for a tile when the seat is the user's; type 1 gives the seat the turn
// to discard without a draw. A seat of 0 or less changes nothing, and even the claim panel stays
// open.
void MaJiangManager::nextSeatGetCard(int32_t next_seat, int32_t type) {
  if (next_seat <= 0) return;
  if (type == 0 && next_seat == gameInfo->myPostion) {
    sendTOGetCard();
  } else if (type == 1) {
    currentOutCardIndex = next_seat;
    pointTimerAt(next_seat);
  }
  hideClaims();
}

void MaJiangManager::OverTimer() {
  // Without the check for a known seat, a 0 in both fields would pass as the user's turn.
  if (gameInfo->myPostion <= 0 || currentOutCardIndex != gameInfo->myPostion) return;
  // The drawn tile is preferred; without one, after a chow or pong for example, the last code of
  // the sorted hand goes.
  if (lastMoCard > 0)
    sendDealCard(lastMoCard);
  else if (!myCards.empty())
    sendDealCard(myCards.back());
}

void MaJiangManager::sendDealCard(int32_t card) {
  std::lock_guard<std::mutex> hold(lockObj);
  send("mh", Json{{"card", card}});
  // Ends the turn locally at once, so another tap or the timer cannot send a second discard. The
  // hand itself is not changed here; that is dealMajHong's work.
  currentOutCardIndex = -1;
  lastMoCard = -1;
}

void MaJiangManager::showDaMaJiang(int32_t seat_id, int32_t dacard) {
  if (UserNode* node = nodeOf(seat_id)) node->showDaMahJongInfo(dacard, seat_id == gameInfo->myPostion);
  if (GameAudio* audio = GameAudio::instance()) audio->PlayaudioSourceUI("out_card");
  GameAudio::voice("man" + std::to_string(dacard));
}

void MaJiangManager::SetBiaojiPoint(engine::GameObject* tile) { newOutPoint = tile; }

// ---- claims ----

void MaJiangManager::hideClaims() {
  if (ListenCardList* panel = oprPanel.get()) ddz::setActive(&panel->gameObject(), false);
  if (ChiPanelManager* chi = chiPanel.get()) chi->clearPanel();
}

// Stores the claim for sendMsgMf and shows just the buttons that apply. Passing is offered each
// time.
void MaJiangManager::showPengOprPanel(int32_t peng, int32_t gang, int32_t hu, int32_t card, int32_t gangCard,
                                      int32_t seat_id, const std::optional<std::vector<TakeItemData>>& takeList) {
  pgh_seat = seat_id;
  pgh_card = card;
  gang_card = gangCard;
  // Without a list the earlier runs stay stored, but the chow button is hidden, so they cannot be
  // reached from it.
  if (takeList) takeItemList = *takeList;
  ListenCardList* panel = oprPanel.get();
  if (!panel) return;
  ddz::setActive(&panel->gameObject(), true);
  auto showButton = [](const engine::Ref<ui::Button>& b, bool on) {
    if (ui::Button* button = b.get()) ddz::setActive(&button->gameObject(), on);
  };
  showButton(panel->pengButton(), peng == 1);
  showButton(panel->gangButton(), gang == 1);
  showButton(panel->chiButton(), takeList && !takeList->empty());
  showButton(panel->huButton(), hu == 1);
  showButton(panel->guoButton(), true);
}

// Answers the open claim. A pass on the user's own draw is settled locally with nothing sent;
// other answers go out with the stored card and seat, which are then reset.
void MaJiangManager::sendMsgMf(int32_t kind, int32_t shang) {
  if (kind == 6 && pgh_seat == gameInfo->myPostion) {
    // Passing on the own draw: the user discards as usual.
    if (ListenCardList* panel = oprPanel.get()) ddz::setActive(&panel->gameObject(), false);
    // Opens the user's turn, so that the second tap on a raised tile and OverTimer discard again.
    currentOutCardIndex = gameInfo->myPostion;
    pointTimerAt(gameInfo->myPostion);
    return;
  }
  // A kong may concern another tile than the one just drawn or discarded, so kind 3 sends
  // gang_card.
  send("mf", Json{{"kind", kind}, {"shang", shang}, {"card", kind == 3 ? gang_card : pgh_card}, {"pgh_seat", pgh_seat}});
  pgh_seat = pgh_card = gang_card = 0;
  if (ListenCardList* panel = oprPanel.get()) ddz::setActive(&panel->gameObject(), false);
}

void MaJiangManager::showChiItems() {
  if (ChiPanelManager* chi = chiPanel.get()) chi->showChiPanelInfo(takeItemList);
}

// Gives the tiles to lay down, the ones leaving the user's hand, and how many face-down tiles
// another seat loses. For a chow, shang tells where the claimed card stands in the run: with card
// 15, 100 means 15-16-17, 10 means 14-15-16 and 1 means 13-14-15. The claimed card is not among
// the leaving ones.
MaJiangManager::Meld MaJiangManager::meldOf(int32_t kind, int32_t card, int32_t shang, bool ownTiles) {
  Meld m;
  switch (kind) {
    case 1:
      if (shang == 100) m = {{card, card + 1, card + 2}, {card + 1, card + 2}, 3};
      else if (shang == 10) m = {{card - 1, card, card + 1}, {card - 1, card + 1}, 3};
      else if (shang == 1) m = {{card - 2, card - 1, card}, {card - 2, card - 1}, 3};
      break;
    case 2: m = {{card}, {card, card}, 3}; break;
    // A kong added to a pong takes the one tile the seat drew, and its draw was never shown.
    case 31: m = ownTiles ? Meld{{card}, {card, card, card, card}, 0} : Meld{{card}, {card, card, card}, 3}; break;
    case 32: m = {{card}, {card, card, card, card}, 3}; break;
    default: break;
  }
  return m;
}

void MaJiangManager::showPengInfo(int32_t seat_id, int32_t be_seat, int32_t kind, int32_t card, int32_t, int32_t shang) {
  const Meld meld = meldOf(kind, card, shang, seat_id == be_seat);
  // A chow that names no run, or a kind unknown here, shows nothing and takes no discard.
  if (meld.tiles.empty()) return;
  // When both seats are the same, the meld came from the seat's own tiles and there is no discard
  // to take back.
  if (seat_id != be_seat)
    if (UserNode* discarder = nodeOf(be_seat)) discarder->delDaMahJong(std::to_string(card));
  if (UserNode* node = nodeOf(seat_id)) node->showPengMaHJong(kind, meld.tiles, seat_id, be_seat);
  if (seat_id == gameInfo->myPostion) {
    // One call per tile, so the pair given up for a pong takes out two copies.
    for (int32_t tile : meld.leaving) dealMajHong(tile);
  } else if (meld.hidden != 0) {
    if (UserNode* node = nodeOf(seat_id)) node->deOwnerMahJong(meld.hidden);
  }
  // After a chow or pong the seat discards without drawing, so the turn passes to it here. The
  // kongs leave turn, timer and claim panel as they are.
  if (kind == 1 || kind == 2) {
    currentOutCardIndex = seat_id;
    pointTimerAt(seat_id);
    hideClaims();
  }
}

// ---- end of the hand ----

void MaJiangManager::showEndCards(const std::vector<UserShowCardData>& list) {
  for (const UserShowCardData& shown : list) {
    UserNode* node = nodeOf(shown.seatId);
    if (!node) continue;
    node->showCardClearCard();
    std::vector<int32_t> cards = TransCard(shown.leftCardList);
    node->showJiesuanMaJiang(SortCard(cards), shown.winCard);
  }
  // The own tiles have just been laid open, so the separate drawn tile would be left over beside
  // them.
  destroyDrawnTile();
}

void MaJiangManager::showJiesuanPanel(int32_t kind, const std::optional<std::string>& winner, int32_t loser, int32_t win_type,
                                      const std::vector<JiesuanScoreData>& rows) {
  hideClaims();
  showTimeReadyOrNot(true);
  // No seat has this number, so neither a tap nor the timer can discard once the hand is over.
  currentOutCardIndex = -1;
  MJOverPanel* over = overPanel.get();
  if (over) ddz::setActive(&over->gameObject(), true);
  ddz::setActive(biaojiPoint.get(), false);
  // Cleared along with the marker, because Update would show it again on the next frame while a
  // tile is set.
  newOutPoint = nullptr;
  if (over) over->showResult(kind, rows);
  for (const JiesuanScoreData& row : rows) {
    UserNode* node = nodeOf(row.seat_id);
    if (!node) continue;
    // The record is updated too, so a later ShowUserInfo does not bring back the old score.
    for (auto& user : gameInfo->users())
      if (user.seat == row.seat_id) user.score = row.total_score;
    node->SetScore(std::to_string(row.total_score));
  }
  if (winner && !winner->empty()) {
    if (win_type == 4) GameAudio::voice("man_ypdx");
    // The text can name several winners; a part that is no whole number is skipped and the others
    // are still shown.
    for (const std::string& text : splitCodes(*winner)) {
      int32_t seat = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seat);
      if (error != std::errc() || end != text.data() + text.size()) continue;
      if (UserNode* node = nodeOf(seat)) node->showHuOrNot(true, win_type);
    }
  }
  // A loser of 0 or less means no seat is marked.
  if (loser > 0)
    if (UserNode* node = nodeOf(loser)) node->showPaoOrNot(true);
}

}  // namespace lumivale::MahJong
