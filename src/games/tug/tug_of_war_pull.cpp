/*
 * Runs one round of pulling on screen and then its result. readyToGo resets the view and starts a
 * countdown, which hands over to a round timer that moves a pull button about. pull only sends the
 * tap; the totals change when updateScore is called with the server's numbers. showResult sets the
 * banner, the money and both team lists, then starts the timer that closes the result. Starting a
 * round or a result raises a counter (games_ or results_), and a coroutine holding an older value
 * ends at its next check.
 */
#include "games/tug/tug_of_war_pull.h"

#include <algorithm>
#include <string>

#include "engine/time.h"
#include "games/common/user_picture.h"
#include "games/tug/tug_of_war_game.h"
#include "ui/rect_transform.h"

namespace lumivale {

using tug::addToShown;
using tug::setActive;
using tug::setText;

// ---- a score row ----

void TugOfWarPlayerScoreItem::showItem(const TugOfWarGamePlayerData& itemData) {
  userid = itemData.userid;
  const int32_t id = itemData.userid;
  engine::Ref<TugOfWarPlayerScoreItem> self = this;
  // The load runs on as a coroutine, and the row may be destroyed or given to another user
  // meanwhile. The lambda answers whether the row still exists and still shows the id asked for:
  // once user 9 has replaced user 7, the check for 7 is false.
  StartCoroutine(games::loadUserPicture(id, userImage, [self, id] {
    const TugOfWarPlayerScoreItem* row = self.get();
    return row && row->userid == id;
  }));
  setText(nicknameText, itemData.nickname);
  setText(scoreText, itemData.score > 0 ? std::to_string(itemData.score) : "0");
}

void TugOfWarPlayerScoreItem::setNull() {
  // Zero also makes the check of a picture load still running for the former user fail.
  userid = 0;
  setText(nicknameText, "");
  setText(scoreText, "");
  if (CircleImage* image = userImage.get()) image->setSprite(default_sprite);
}

void TugOfWarPlayerScoreItem::addScore(int32_t add) { addToShown(scoreText, add); }

// ---- the pulling view ----

float TugOfWarOprPanel::getSliderValue(float s) {
  // Straight pieces that meet at their ends, steeper for low totals than for high ones. A total of
  // 300 gives 200 * 0.3 / 400 + 0.4 = 0.55, and 1000 gives 0.8.
  if (s <= 100) return s / 100 * 0.4f;
  if (s <= 500) return (s - 100) * 0.3f / 400 + 0.4f;
  if (s <= 1500) return (s - 500) * 0.2f / 1000 + 0.7f;
  if (s <= 10000) return (s - 1500) * 0.1f / 8500 + 0.9f;
  // Beyond the scale the side is as far as it goes.
  return 1.0f;
}

void TugOfWarOprPanel::readyToGo(int32_t totalTiem) {
  for (auto* slider : {&blueSlider, &redSlider})
    if (ui::Slider* s = slider->get()) s->setValue(0);
  setText(blueScore, "0");
  setText(redScore, "0");
  for (const auto& b : oprBtns)
    if (ui::Button* button = b.get()) button->gameObject().SetActive(false);
  if (ui::SpriteFrameAnimation* rope = warAnimation.get()) rope->Stop();
  // The raised counter ends the coroutines of an earlier round, so a restart needs no other
  // cancelling.
  StartCoroutine(readyTime(++games_, 4, totalTiem));
}

engine::Task TugOfWarOprPanel::readyTime(uint32_t generation, int32_t ready, int32_t totalTime) {
  float currTime = static_cast<float>(ready);
  while (currTime > 0) {
    if (generation != games_) co_return;
    currTime -= static_cast<float>(engine::Time::deltaTime());
    const int whole = static_cast<int>(currTime);
    // The fraction is cut off after the frame time is taken away, so a start at 4 shows 3 and 2
    // for about a second each, then GO for about two.
    setText(timeText, whole < 2 ? "GO" : std::to_string(whole));
    co_await engine::nextFrame();
  }
  // A new round may have begun during the last wait; without this check the old countdown would
  // set the rope moving while the new one still runs.
  if (generation != games_) co_return;
  if (ui::SpriteFrameAnimation* rope = warAnimation.get()) rope->Play();
  StartCoroutine(timerToOpr(generation, totalTime));
}

float TugOfWarOprPanel::waitTime() { return std::uniform_real_distribution<float>(0.4f, 0.8f)(random); }

void TugOfWarOprPanel::placeButton(bool pastThirty) {
  if (oprBtns.empty()) return;
  size_t k = 0;
  // For the first thirty seconds k stays 0 and only the first button moves about; readyToGo has
  // hidden the others. Later a draw from random_nums gives index 0 five times in ten, 1 three
  // times and 2 twice.
  if (pastThirty) {
    k = static_cast<size_t>(random_nums[std::uniform_int_distribution<size_t>(0, random_nums.size() - 1)(random)]);
    k = std::min(k, oprBtns.size() - 1);
    for (size_t i = 0; i < oprBtns.size(); ++i)
      if (ui::Button* b = oprBtns[i].get()) b->gameObject().SetActive(i == k);
  }
  ui::Button* shown = oprBtns[k].get();
  if (!shown) return;
  shown->gameObject().SetActive(true);
  // The distribution includes both bounds, and size() - 1 would wrap on an empty list. Without
  // places the button stays where it is.
  if (!btnPos.empty())
    ui::RectTransform::Of(shown->gameObject())
        .setAnchoredPosition(btnPos[std::uniform_int_distribution<size_t>(0, btnPos.size() - 1)(random)]);
}

engine::Task TugOfWarOprPanel::timerToOpr(uint32_t generation, int64_t totalTime) {
  float currTime = static_cast<float>(totalTime);
  float splitTime = 0;
  float wait = waitTime();
  while (currTime > 0) {
    if (generation != games_) co_return;
    if (splitTime >= wait) {
      // This is the time elapsed, not the time left: in a round of 60 the other buttons join once
      // currTime falls below 30.
      placeButton(static_cast<float>(totalTime) - currTime > 30);
      splitTime = 0;
      wait = waitTime();
    }
    setText(timeText, std::to_string(static_cast<int>(currTime)));
    const float dt = static_cast<float>(engine::Time::deltaTime());
    splitTime += dt;
    currTime -= dt;
    co_await engine::nextFrame();
  }
  setText(timeText, "0");
}

void TugOfWarOprPanel::showPlayerItems(const std::map<int32_t, TugOfWarGamePlayerData>& playerDatas) {
  // Clearing comes first so that a seat missing from the map does not keep its former player.
  // Seats count from 1, so seat 3 fills scoreItems[2].
  for (const auto& row : scoreItems)
    if (TugOfWarPlayerScoreItem* r = row.get()) r->setNull();
  for (const auto& [seat, record] : playerDatas)
    if (seat >= 1 && seat <= static_cast<int32_t>(scoreItems.size()))
      if (TugOfWarPlayerScoreItem* r = scoreItems[static_cast<size_t>(seat - 1)].get()) r->showItem(record);
}

void TugOfWarOprPanel::updateScore(int32_t seat_id, int32_t point, int32_t blue_score, int32_t red_score) {
  setText(blueScore, std::to_string(blue_score));
  setText(redScore, std::to_string(red_score));
  if (ui::Slider* s = blueSlider.get()) s->setValue(getSliderValue(static_cast<float>(blue_score)));
  if (ui::Slider* s = redSlider.get()) s->setValue(getSliderValue(static_cast<float>(red_score)));
  // The totals are already drawn by now, whatever the seat and point. With seat 3, point 5 and a
  // blue total of 120, the blue slider goes to 0.415, scoreItems[2] gets the 5 and the blue
  // particles play.
  if (seat_id < 1 || point < 1) return;
  if (seat_id <= static_cast<int32_t>(scoreItems.size()))
    if (TugOfWarPlayerScoreItem* r = scoreItems[static_cast<size_t>(seat_id - 1)].get()) r->addScore(point);
  if (point >= 5)
    if (engine::ParticleSystem* p = (seat_id % 2 == 1 ? blueParticle : redParticle).get()) p->Play();
}

void TugOfWarOprPanel::pull(int32_t point) {
  tug::send("rh", Json{{"point", point}});
  const char* sound = point == -8 ? "BaHe/hua" : point == 5 ? "BaHe/bo" : point == 1 ? "BaHe/ba" : nullptr;
  if (sound)
    if (TugOfWarGameManager* table = TugOfWarGameManager::Instance.get()) table->PlayEffectAudio(sound);
}

// ---- the result ----

void TugOfWarScoreItem::SetItem(const TugOfWarScoreItemData& itemData) {
  setText(name_text, itemData.user_name);
  setText(num_text, std::to_string(itemData.score));
}

void TugOfWarScoreItem::RemapReferences(const engine::CloneMap& map) {
  // A copied row must write to its own labels, not to those of the template it was made from.
  map.remapInPlace(name_text);
  map.remapInPlace(num_text);
}

template <class Self>
void TugOfWarScoreItemGrid<Self>::ClearCurrentItem() {
  while (!ItemList.empty()) {
    // A row may already be gone, so the entry is popped whether or not there is an object to
    // destroy.
    if (TugOfWarScoreItem* row = ItemList.back().get()) engine::GameObject::Destroy(&row->gameObject());
    ItemList.pop_back();
  }
}

template <class Self>
void TugOfWarScoreItemGrid<Self>::ShowItems(const std::map<int32_t, TugOfWarScoreItemData>& playerDatas) {
  // Clearing before the check below leaves a grid without content or template empty instead of
  // showing the former result.
  ClearCurrentItem();
  engine::GameObject* area = content.get();
  const TugOfWarScoreItem* model = itemTemplate.get();
  if (!area || !model) return;
  // By seat: the rows come keyed by user, which would lose the server's (seat) order.
  std::vector<const TugOfWarScoreItemData*> bySeat;
  for (const auto& [userId, data] : playerDatas) bySeat.push_back(&data);
  std::stable_sort(bySeat.begin(), bySeat.end(), [](const auto* a, const auto* b) { return a->seat_id < b->seat_id; });
  for (const TugOfWarScoreItemData* data : bySeat) {
    TugOfWarScoreItem* row = engine::GameObject::Instantiate(*model, area);
    if (!row) continue;
    row->gameObject().setLayer(area->layer());
    // The template is kept inactive, so its copies have to be switched on.
    row->gameObject().SetActive(true);
    row->SetItem(*data);
    ItemList.emplace_back(row);
  }
}

// The member bodies are in this source file, so both grids are instantiated here for other files
// to link against.
template class TugOfWarScoreItemGrid<TugOfWarBlueScoreItemGrid>;
template class TugOfWarScoreItemGrid<TugOfWarRedScoreItemGrid>;

void TugOfWarResultPanel::showResult(const TugOfWarResultData& result, bool isShowOprPanel) {
  setActive(oprPanel, isShowOprPanel);
  setText(blueScore, std::to_string(result.blueScore));
  setText(redScore, std::to_string(result.redScore));
  const int32_t own = tug::ownUserId();
  const bool blue = result.bluePlayerDatas.contains(own);
  const bool red = result.redPlayerDatas.contains(own);
  const bool drawn = result.blueScore == result.redScore;
  // A spectator plays for no side: neither a win nor a loss, nor any money.
  const bool player = isShowOprPanel && (blue || red);
  // For a red player at blue 120, red 300 both sides of the comparison are false, hence equal, and
  // the player has won.
  const bool won = player && !drawn && (result.blueScore > result.redScore) == blue;
  setActive(winPanel, player && !drawn && won);
  setActive(losePanel, player && !drawn && !won);
  setActive(pingPanel, drawn);
  setText(winMoneyTxt, "+" + std::to_string(result.win_money) + "铜");
  setText(loseMoneyTxt, std::to_string(result.lost_money) + "铜");
  if (auto* grid = TugOfWarBlueScoreItemGrid::Instance.get()) grid->ShowItems(result.bluePlayerDatas);
  if (auto* grid = TugOfWarRedScoreItemGrid::Instance.get()) grid->ShowItems(result.redPlayerDatas);
  StartCoroutine(TimeCloseResultPanel(++results_, kShowTime));
}

engine::Task TugOfWarResultPanel::TimeCloseResultPanel(uint32_t generation, float totalTime) {
  currTime = totalTime;
  while (currTime > 0) {
    // currTime is shared by successive timers; checking before the subtraction keeps an outdated
    // one from shortening the new result's time.
    if (generation != results_) co_return;
    currTime -= static_cast<float>(engine::Time::deltaTime());
    co_await engine::nextFrame();
  }
  if (generation != results_) co_return;
  if (TugOfWarGameManager* table = TugOfWarGameManager::Instance.get()) table->closeResultPanel();
}

}  // namespace lumivale
