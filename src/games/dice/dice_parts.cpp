// The dice table's parts: the seats, their dice and calls, the countdown bars, the call panel with
// its point chooser, the result panel and the challenge of chosen players.

#include <algorithm>
#include <charconv>

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/host/host_message.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "games/common/draw_game_item.h"
#include "games/common/user_picture.h"
#include "games/dice/dice_table.h"

namespace lumivale {

namespace {

// An unset or gone reference is skipped, and so is an object already in the wanted state, so
// callers may repeat a call freely.
void setActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* o = go.get(); o && o->activeSelf() != on) o->SetActive(on);
}

void setText(const engine::Ref<ui::Text>& text, const std::string& value) {
  if (ui::Text* t = text.get()) t->setText(value);
}

// Face n of six (sprite n - 1); nothing for a point that is no face.
std::shared_ptr<ui::Sprite> face(const std::vector<std::shared_ptr<ui::Sprite>>& sprites, int32_t point) {
  if (point < 1 || point > static_cast<int32_t>(sprites.size())) return nullptr;
  return sprites[static_cast<size_t>(point - 1)];
}

// A point outside the faces leaves the image's earlier sprite in place rather than blanking it.
void showFace(const engine::Ref<ui::Image>& image, const std::vector<std::shared_ptr<ui::Sprite>>& sprites, int32_t point) {
  if (ui::Image* i = image.get())
    if (auto f = face(sprites, point)) i->sprite = f;
}

// A user's picture into a round image, as long as `shows` says the image still shows that user.
template <class Owner>
void picture(Owner& owner, int32_t userId, const engine::Ref<CircleImage>& image, bool (*shows)(const Owner&, int32_t)) {
  // The check reads the owner through a Ref because the coroutine's callback may be asked after
  // the owner is gone; it then answers false.
  engine::Ref<Owner> self = &owner;
  owner.StartCoroutine(games::loadUserPicture(userId, image, [self, userId, shows] {
    const Owner* o = self.get();
    return o && shows(*o, userId);
  }));
}

}  // namespace

// ---- faces and calls ----

std::vector<std::shared_ptr<ui::Sprite>> DicePanel::faces() {
  std::vector<std::shared_ptr<ui::Sprite>> sprites;
  // Pushed in the order 1 to 6, because face() finds point n at index n - 1.
  for (int n = 1; n <= 6; ++n) sprites.push_back(ui::SpriteFrameAnimation::PackagedSprite("Dice/dice" + std::to_string(n)));
  return sprites;
}

// Points fill the images from the first on: with five images and three points, the fourth and
// fifth are hidden. Points beyond the last image are ignored.
void DicePanel::setDiceImg(const std::vector<int32_t>& points) {
  for (size_t k = 0; k < diceImages.size(); ++k) {
    ui::Image* die = diceImages[k].get();
    if (!die) continue;
    const bool shown = k < points.size();
    if (die->gameObject().activeSelf() != shown) die->gameObject().SetActive(shown);
    if (shown) showFace(diceImages[k], imgSps, points[k]);
  }
}

void CallNum::setCallNum(int32_t type, int32_t num, int32_t diceNum) {
  setText(numText, std::to_string(num) + "个");
  showFace(diceNumImg, diceSprites, diceNum);
  // A call of the point 1 is the same in both types.
  setActive(noonePanel, type == 2 && diceNum != 1);
}

// ---- countdown bars ----

void CountdownBar::start(engine::Behaviour& owner, float seconds) {
  setActive(bar, true);
  running_ = true;
  // The new generation ends a countdown that is still running: its loop sees another number after
  // the next frame and returns without touching the bar.
  owner.StartCoroutine(run(seconds, ++generation_));
}

// Raising the generation before hiding the bar keeps a running countdown from writing to it again.
void CountdownBar::close() {
  ++generation_;
  running_ = false;
  setActive(bar, false);
}

// Counts down by frame time. The text drops the fraction, so 4.9 seconds left reads "4". With zero
// or negative seconds the loop is skipped, which also keeps the division by `seconds` from ever
// seeing zero.
engine::Task CountdownBar::run(float seconds, uint64_t generation) {
  float left = seconds;
  while (left > 0 && generation == generation_) {
    if (ui::Image* f = fill.get()) f->setFillAmount(left / seconds);
    setText(text, std::to_string(static_cast<int>(left)));
    co_await engine::nextFrame();
    left -= static_cast<float>(engine::Time::deltaTime());
  }
  // A run that was replaced or closed must leave here, since the fill and running_ now belong to
  // whoever raised the generation.
  if (generation != generation_) co_return;
  // The bar stays, empty, until it is hidden.
  if (ui::Image* f = fill.get()) f->setFillAmount(0);
  setText(text, "0");
  running_ = false;
}

// ---- a seat ----

bool PlayerItem::seated() const {
  // Both conditions are needed by the picture check in showItem: removeItem hides the panel and
  // resets the id to 0.
  const engine::GameObject* panel = playerPanel.get();
  return panel && panel->activeSelf() && itemData.userid != 0;
}

// The record and the panel are set before the picture is requested, because the check passed along
// accepts a picture only for a seat that is seated and holds this user id.
void PlayerItem::showItem(const DiceGamePlayerData& record) {
  itemData = record;
  setActive(nonPlayer, false);
  setActive(playerPanel, true);
  picture<PlayerItem>(*this, record.userid, userImage,
                      [](const PlayerItem& seat, int32_t id) { return seat.seated() && seat.itemData.userid == id; });
  InventorySystem::setSexIcon(userSex.get(), record.sex, boySprite, girlSprite);
  setText(scoreText, std::to_string(record.score));
  setText(nicknameText, record.nickname);
}

void PlayerItem::removeItem() {
  setActive(nonPlayer, true);
  setActive(playerPanel, false);
  // The empty record has user id 0, so seated() turns false and a picture still loading for the
  // former player is refused.
  itemData = DiceGamePlayerData{};
}

void PlayerItem::setReady(bool ready) { setActive(alreadyBtn, ready); }

// Adds to the number on the label, not to itemData.score, which keeps the value showItem stored. A
// label of "120" and a delta of -30 give "90"; text that does not parse counts as 0.
void PlayerItem::addScore(int32_t delta) {
  ui::Text* t = scoreText.get();
  if (!t) return;
  int32_t shown = 0;
  const std::string& text = t->text();
  std::from_chars(text.data(), text.data() + text.size(), shown);
  t->setText(std::to_string(shown + delta));
}

void PlayerItem::roll() {
  // Drops a delayed stop or dice reveal left from an earlier roll, which would otherwise end this
  // animation early.
  ++rollGeneration_;
  setActive(rollDiceResultPanel, false);
  setActive(rollDicePanel, true);
  closeTimeBar();
  if (ui::SpriteFrameAnimation* a = rollAnimation.get()) {
    a->setEnabled(true);
    a->loop = true;
    a->Play();
  }
}

void PlayerItem::otherPlayerRoll() {
  closeTimeBar();
  roll();
}

// Stops the roll animation now for zero or less, otherwise after the delay. Either way the
// generation moves on, so a dice reveal still waiting from setDiceResult is dropped as well.
void PlayerItem::stopRoll(float seconds) {
  const uint64_t generation = ++rollGeneration_;
  if (seconds <= 0) {
    if (ui::SpriteFrameAnimation* a = rollAnimation.get()) {
      a->StopOn(1);
      a->setEnabled(false);
    }
    return;
  }
  StartCoroutine(stopRollAfter(seconds, generation));
}

engine::Task PlayerItem::stopRollAfter(float seconds, uint64_t generation) {
  co_await engine::seconds(seconds);
  // A new roll, a later stop or a reveal during the wait has raised the generation, and the
  // animation is then theirs to control.
  if (generation != rollGeneration_) co_return;
  if (ui::SpriteFrameAnimation* a = rollAnimation.get()) {
    a->StopOn(1);
    a->setEnabled(false);
  }
}

// Holds the dice back for the length of another player's roll. Raising the generation also
// replaces a pending stopRoll; the reveal stops the animation itself.
void PlayerItem::setDiceResult(const std::vector<int32_t>& points) {
  StartCoroutine(showDiceAfter(DiceGameManager::kOtherRollSeconds, points, ++rollGeneration_));
}

// The points are taken by value because the coroutine outlives the caller's vector while it waits.
engine::Task PlayerItem::showDiceAfter(float seconds, std::vector<int32_t> points, uint64_t generation) {
  co_await engine::seconds(seconds);
  if (generation != rollGeneration_) co_return;
  otherShowRollResult(points);
}

void PlayerItem::otherShowRollResult(const std::vector<int32_t>& points) {
  // This is also called directly at the end of a round, so a delayed stop or reveal still waiting
  // has to be cancelled here.
  ++rollGeneration_;
  if (ui::SpriteFrameAnimation* a = rollAnimation.get()) {
    a->StopOn(1);
    a->setEnabled(false);
  }
  setActive(rollDicePanel, false);
  setActive(rollDiceResultPanel, true);
  if (DicePanel* dice = dicePanel.get()) dice->setDiceImg(points);
}

void PlayerItem::showCallResult(int32_t type, int32_t count, int32_t point) {
  if (CallNum* call = callNumPanel.get()) {
    setActive(engine::Ref<engine::GameObject>(&call->gameObject()), true);
    call->setCallNum(type, count, point);
  }
}

// Takes down the seat's countdown bar together with its call.
void PlayerItem::clearCallResult() {
  if (CallNum* call = callNumPanel.get()) setActive(engine::Ref<engine::GameObject>(&call->gameObject()), false);
  closeTimeBar();
}

void PlayerItem::showUserInfo() { HostMessage::showDialogUserInfo(itemData.userid, itemData.nickname); }

// ---- the continue countdown ----

void DiceContinuteTimer::setTotalTime(float seconds) {
  // Both times are set before the object is activated, because Update hides it again as soon as it
  // finds currTime at or below 0.
  totalTime = seconds;
  currTime = seconds;
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
}

void DiceContinuteTimer::Update() {
  if (currTime <= 0) {
    gameObject().SetActive(false);
    return;
  }
  currTime -= static_cast<float>(engine::Time::deltaTime());
  // The last frame can overshoot below 0, so the time is clamped for the fill and the text; a
  // total of 0 gives an empty fill instead of a division by zero.
  if (ui::Image* f = timerImg.get()) f->setFillAmount(totalTime > 0 ? std::max(0.f, currTime) / totalTime : 0);
  setText(timeText, std::to_string(static_cast<int>(std::max(0.f, currTime))));
  if (currTime <= 0) gameObject().SetActive(false);
}

// ---- the call panel ----

void CallNumItemGrid::showSingleOrNot(int32_t showNum) {
  // Type 2 takes andOneallData and type 1 allData; any other value leaves the list empty, so all
  // cells end up blank. The list is copied, so the source lists must be filled before this call.
  currData.clear();
  if (showNum == 2) currData = andOneallData;
  else if (showNum == 1) currData = allData;
  currSelectType = showNum;
  ShowItems(1);
}

// Type 1 switches to 2 and anything else to 1. The point chooser is closed because its buttons
// were worked out before the switch.
void CallNumItemGrid::choseShowOrNot() {
  showSingleOrNot(currSelectType == 1 ? 2 : 1);
  hideDicePanle();
}

// Pages count from 1. All cells are blanked first so that a short last page shows no leftovers.
// With 8 cells to a page, page 2 starts at index 8; the lower bound of 0 keeps a page below 1 from
// wrapping to a huge index.
void CallNumItemGrid::ShowItems(int p) {
  page = p;
  for (auto& cell : itemList)
    if (CallNumItem* c = cell.get()) c->setNull();
  const size_t first = static_cast<size_t>(std::max(0, (p - 1) * maxShowSum));
  for (size_t i = 0; i < itemList.size() && first + i < currData.size(); ++i)
    if (CallNumItem* c = itemList[i].get()) c->setNumItem(currData[first + i]);
}

// Rounds up: 17 numbers at 8 to a page give (17 + 7) / 8 = 3 pages. An empty list still counts as
// one page, which keeps the clamp range in NextPage and PrevPage valid.
int CallNumItemGrid::GetPageSum() const {
  const int n = static_cast<int>(currData.size());
  return std::max(1, (n + maxShowSum - 1) / maxShowSum);
}

// At the last page the clamp returns the current page and nothing is redrawn.
void CallNumItemGrid::NextPage() {
  const int next = std::clamp(page + 1, 1, GetPageSum());
  if (next != page) ShowItems(next);
}

void CallNumItemGrid::PrevPage() {
  const int prev = std::clamp(page - 1, 1, GetPageSum());
  if (prev != page) ShowItems(prev);
}

// Blanks the cells but keeps currData and page, so ShowItems can draw them again.
void CallNumItemGrid::ClearPanle() {
  for (auto& cell : itemList)
    if (CallNumItem* c = cell.get()) c->setNull();
}

void CallNumItemGrid::hideDicePanle() {
  for (auto& cell : itemList)
    if (CallNumItem* c = cell.get()) c->hideDicePanel();
}

void CallNumItem::setNumItem(int32_t num) {
  setActive(numItemObj, true);
  setText(numText, std::to_string(num));
}

void CallNumItem::setNull() { setActive(numItemObj, false); }

// The count is read back from the cell's own label. The grid remembers it as the chosen count, and
// the chooser gets the table's standing call to work out which points may still be called.
void CallNumItem::callNum() {
  CallNumItemGrid* grid = CallNumItemGrid::Instance.get();
  ui::Text* t = numText.get();
  if (!grid || !t) return;
  int32_t count = 0;
  const std::string& text = t->text();
  // A label that is not a number ends the click before the grid or the chooser changes.
  if (std::from_chars(text.data(), text.data() + text.size(), count).ec != std::errc()) return;
  grid->callNum = count;
  setActive(dicePointPanel, true);
  DiceGameManager* table = DiceGameManager::Instance.get();
  if (DicePointSelPanel* chooser = DicePointSelPanel::Instance.get(); chooser && table)
    chooser->showDicePoint(count, table->currType, table->callNum, table->callDiceNum);
}

void CallNumItem::hideDicePanel() { setActive(dicePointPanel, false); }

// ---- the point chooser ----

void DicePointSelPanel::showDicePoint(int32_t clickPoint, int32_t currType, int32_t currentNum, int32_t currentDicePoint) {
  clickNum = clickPoint;
  DiceGameManager* table = DiceGameManager::Instance.get();
  // Without a table the chooser falls back to type 1.
  const int32_t switchType = table ? table->getSelectType() : 1;
  const int32_t p = currentDicePoint;
  const bool sameCount = clickPoint == currentNum;
  auto show = [&](size_t button, bool on) {
    if (button < diceList.size()) setActive(diceList[button], on);
  };
  if (switchType == 1) {
    // Points are restricted when the clicked count equals the standing one, as the point must then
    // be higher. After a type 1 call of point 4, the same count leaves 5 and 6; another count
    // leaves all five buttons. The sixth button is not offered in this type.
    const bool raise = currType == 1 && sameCount && p >= 2;
    for (size_t b = 0; b < 5; ++b) show(b, !raise || kPoints[b] > p);
    show(5, false);
  } else if (switchType == 2) {
    // For a standing type 2 call of point 4 with the same count, buttons 0 to 2 are hidden and
    // those from index 3 on stay: 5, 6 and then 1.
    const bool raise = currType == 2 && sameCount && p >= 2;
    // Buttons 2..p hidden, the ones after them (and the point 1 last) shown.
    for (size_t b = 0; b < 6; ++b) show(b, !raise || b >= static_cast<size_t>(p - 1));
    // Runs last because it overrides the choice above: with three players at the table, a count of
    // 3 in type 2 leaves just the point 1.
    if (table && clickPoint == table->getPlayerCount())
      for (size_t b = 0; b < 6; ++b) show(b, kPoints[b] == 1);
  }
}

// Reads the choice back from the buttons' own active flags, so it reflects the latest
// showDicePoint and needs no second copy of the rules.
std::vector<int32_t> DicePointSelPanel::offered() const {
  std::vector<int32_t> points;
  for (size_t b = 0; b < diceList.size() && b < 6; ++b)
    if (const engine::GameObject* button = diceList[b].get(); button && button->activeSelf()) points.push_back(kPoints[b]);
  return points;
}

// The count comes from the click that showDicePoint stored; the type is read from the table's
// switch at this moment.
void DicePointSelPanel::sendCallNum(int32_t i) {
  if (DiceGameManager* table = DiceGameManager::Instance.get()) table->callDicNum(clickNum, i, table->getSelectType());
}

// ---- the result ----

void OprResultPanel::showResult(const DiceOPrResult& result) {
  // The opener wins when fewer dice were counted than called: a call of 5 with 3 counted gives 2.
  // With exactly 5 counted the difference is 0 and the opener loses.
  const int32_t d = result.call_count - result.true_count;
  const bool openerWon = d > 0;
  setActive(winPanel, openerWon);
  setActive(losePanel, !openerWon);
  const engine::Ref<CircleImage>& image = openerWon ? winnerImg : loserImg;
  setText(openerWon ? winnerNickNameTxt : loserNickNameTxt, result.k_nickname);
  engine::Ref<OprResultPanel> self = this;
  const int32_t shownUser = result.k_user;
  // The check asks that the panel is visible and still shows this user, so a picture that loads
  // late is refused once a result for someone else is up.
  StartCoroutine(games::loadUserPicture(result.k_user, image, [self, shownUser] {
    const OprResultPanel* p = self.get();
    return p && p->gameObject().activeInHierarchy() && p->shownUser_ == shownUser;
  }));
  shownUser_ = shownUser;
  setText(winnerTxt, openerWon ? result.k_nickname : result.bk_nickname);
  setText(winnerScore, std::to_string(openerWon ? result.k_score : result.bk_score));
  setText(loserTxt, openerWon ? result.bk_nickname : result.k_nickname);
  setText(loserScore, std::to_string(openerWon ? result.bk_score : result.k_score));
  setText(countText, std::to_string(result.true_count));
  showFace(diceImg, diceSprites, result.dice_point);
  // The shortfall is shown when the opener won; otherwise the difference is zero or negative and
  // reads "0".
  setText(differText, std::to_string(openerWon ? d : 0));
  // The names are the players' own text: an angle bracket in one would open a tag of the rich text.
  const auto white = [](std::string name) {
    // The characters are removed from a copy, so the winner and loser labels keep the name as
    // received.
    std::erase_if(name, [](char c) { return c == '<' || c == '>'; });
    return RichText::HexColor::GetColorText(name, RichText::HexColor::White);
  };
  // Any other k_type leaves the tip text as it was.
  if (result.k_type == 2)
    setText(tipInfoText, white(result.k_nickname) + " 劈了 " + white(result.bk_nickname));
  else if (result.k_type == 1)
    setText(tipInfoText, white(result.k_nickname) + " 开了 " + white(result.bk_nickname));
}

// ---- the challenge of chosen players ----

void ListPlayerItem::setItem(const DiceGamePlayerData& itemData) {
  // The id is stored before the picture is requested, because the check below compares it: a row
  // reused for another player refuses the earlier picture.
  userId = itemData.userid;
  callNum = itemData.callNum;
  dicePoint = itemData.callDicePoint;
  engine::Ref<ListPlayerItem> self = this;
  const int32_t id = itemData.userid;
  StartCoroutine(games::loadUserPicture(id, userImg, [self, id] {
    const ListPlayerItem* row = self.get();
    return row && row->userId == id;
  }));
  setText(nicknameTxt, itemData.nickname);
  InventorySystem::setSexIcon(sexImg.get(), itemData.sex, boySprite, girlSprite);
  // A call count of 0 means the player has not called yet, so the number is blank and the die
  // hidden.
  const bool called = itemData.callNum > 0;
  setText(numTxt, called ? std::to_string(itemData.callNum) + "个" : std::string());
  if (ui::Image* die = diceImg.get()) {
    if (die->gameObject().activeSelf() != called) die->gameObject().SetActive(called);
    if (called) showFace(diceImg, diceSpriteList, itemData.callDicePoint);
  }
  // Rows are reused, so a tick from an earlier showing must not count as a choice now.
  if (ui::Toggle* tick = selectTog.get()) tick->setIsOn(false);
}

// Row k shows listData[k], and btn_ok relies on that pairing. Surplus rows are hidden; players
// beyond the last row are not listed.
void MulOpenSelManager::showPlayers(const std::vector<DiceGamePlayerData>& playerDatas) {
  listData = playerDatas;
  for (size_t k = 0; k < listPlayerItems.size(); ++k) {
    ListPlayerItem* row = listPlayerItems[k].get();
    if (!row) continue;
    const bool shown = k < listData.size();
    if (row->gameObject().activeSelf() != shown) row->gameObject().SetActive(shown);
    if (shown) row->setItem(listData[k]);
  }
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
}

// Joins the ticked players' ids with commas: rows 0 and 2 ticked out of the ids 12, 7 and 30 give
// "12,30". With no tick the panel stays open and a toast asks for a choice.
void MulOpenSelManager::btn_ok() {
  std::string ids;
  for (size_t k = 0; k < listPlayerItems.size() && k < listData.size(); ++k) {
    const ListPlayerItem* row = listPlayerItems[k].get();
    const ui::Toggle* tick = row ? row->selectTog.get() : nullptr;
    if (!tick || !tick->isOn()) continue;
    if (!ids.empty()) ids += ',';
    ids += std::to_string(listData[k].userid);
  }
  if (ids.empty()) {
    ResultTips::ShowToastUI("请选择劈的玩家", nullptr, RichText::HexColor::White);
    return;
  }
  open(ids);
}

// Sends the same message as the table's pi(), with the chosen user ids added.
void MulOpenSelManager::open(const std::string& userids) {
  dice::send("lp", Json{{"k_type", 2}, {"users", userids}});
  closePanel();
}

void MulOpenSelManager::closePanel() {
  if (gameObject().activeSelf()) gameObject().SetActive(false);
}

}  // namespace lumivale
