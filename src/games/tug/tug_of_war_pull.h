#pragma once
// The pulling and result views of the tug-of-war table: the start countdown, the pull button that
// jumps about the screen, both team totals as numbers and sliders, each player's own running score,
// and the settlement with both teams' lists. All totals, the winner and the money are the server's;
// the client counts no taps.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "core/dialogs/single_instance.h"
#include "core/widgets/circle_image.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/task.h"
#include "games/tug/tug_of_war_slots.h"
#include "ui/button.h"
#include "ui/slider.h"
#include "ui/sprite.h"
#include "ui/sprite_frame_animation.h"
#include "ui/text.h"

namespace lumivale {

class TugOfWarPlayerScoreItem : public engine::Behaviour {
 public:
  engine::Ref<CircleImage> userImage;
  engine::Ref<ui::Text> nicknameText, scoreText;
  std::shared_ptr<ui::Sprite> default_sprite;
  int32_t userid = 0;  // the user the row shows, 0 when empty

  void showItem(const TugOfWarGamePlayerData& itemData);
  void setNull();
  void addScore(int32_t add);
};

class TugOfWarOprPanel : public SingleInstance<TugOfWarOprPanel> {
 public:
  // The points of the pull buttons 0, 1 and 2 (the sounds exist for these).
  static constexpr std::array<int32_t, 3> kPoints = {1, 5, -8};
  static constexpr std::array<int32_t, 10> random_nums = {0, 0, 0, 0, 0, 1, 1, 1, 2, 2};

  engine::Ref<ui::Text> blueScore, redScore, timeText;
  std::vector<engine::Ref<ui::Button>> oprBtns;
  std::vector<glm::vec2> btnPos;
  engine::Ref<ui::Slider> blueSlider, redSlider;
  engine::Ref<ui::SpriteFrameAnimation> warAnimation;
  engine::Ref<engine::ParticleSystem> blueParticle, redParticle;
  std::vector<engine::Ref<TugOfWarPlayerScoreItem>> scoreItems;

  void readyToGo(int32_t totalTiem);
  void showPlayerItems(const std::map<int32_t, TugOfWarGamePlayerData>& playerDatas);
  void updateScore(int32_t seat_id, int32_t point, int32_t blue_score, int32_t red_score);
  // The slider position of a team total: 0.4 at 100, 0.7 at 500, 0.9 at 1500, 1 from 10000 on.
  static float getSliderValue(float score);
  void pull(int32_t point);

  // Tests draw the button places themselves.
  std::mt19937 random{std::random_device{}()};

 private:
  engine::Task readyTime(uint32_t generation, int32_t readyTime, int32_t totalTime);
  engine::Task timerToOpr(uint32_t generation, int64_t totalTime);
  void placeButton(bool pastThirty);
  float waitTime();
  uint32_t games_ = 0;
};

class TugOfWarScoreItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> name_text, num_text;
  void SetItem(const TugOfWarScoreItemData& itemData);
  void RemapReferences(const engine::CloneMap& map) override;
};

// One team's list in the result view: a row a player, made from the row template under `content`.
template <class Self>
class TugOfWarScoreItemGrid : public SingleInstance<Self> {
 public:
  engine::Ref<engine::GameObject> content;
  engine::Ref<TugOfWarScoreItem> itemTemplate;
  std::vector<engine::Ref<TugOfWarScoreItem>> ItemList;

  void ShowItems(const std::map<int32_t, TugOfWarScoreItemData>& playerDatas);
  void ClearCurrentItem();
};

class TugOfWarBlueScoreItemGrid final : public TugOfWarScoreItemGrid<TugOfWarBlueScoreItemGrid> {};
class TugOfWarRedScoreItemGrid final : public TugOfWarScoreItemGrid<TugOfWarRedScoreItemGrid> {};

class TugOfWarResultPanel : public SingleInstance<TugOfWarResultPanel> {
 public:
  static constexpr float kShowTime = 10;
  engine::Ref<engine::GameObject> winPanel, losePanel, pingPanel, oprPanel;
  engine::Ref<ui::Text> winMoneyTxt, loseMoneyTxt, blueScore, redScore;
  float currTime = 0;

  // `isShowOprPanel`: the user is a seated player. A spectator sees both totals and lists only.
  void showResult(const TugOfWarResultData& result, bool isShowOprPanel);

 private:
  engine::Task TimeCloseResultPanel(uint32_t generation, float totalTime);
  uint32_t results_ = 0;
};

}  // namespace lumivale
