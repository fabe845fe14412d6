#pragma once
// The seat and score rows of the table games' waiting rooms and result popups (draw-and-guess and
// the quiz): one seat of a waiting room, and one line of a result with its flower and follow
// buttons. Both are filled from a player's GameData.

#include <cstdint>
#include <memory>

#include "core/widgets/circle_image.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "games/common/game_data.h"
#include "ui/image.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

// The sex icon of a record: 0 girl, 1 boy; any other value (a seat change without "sex") leaves
// the icon as it is.
void setSexIcon(ui::Image* icon, int32_t sex, const std::shared_ptr<ui::Sprite>& boy, const std::shared_ptr<ui::Sprite>& girl);

class DrawGameItem : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> sitItem;  // shown while the seat is taken
  engine::Ref<engine::GameObject> nonItem;  // shown while it is empty
  engine::Ref<engine::GameObject> readyObj;
  engine::Ref<CircleImage> headImg;
  engine::Ref<ui::Image> sexImg;
  engine::Ref<ui::Text> readyText;
  engine::Ref<ui::Text> scoreText;
  engine::Ref<ui::Text> nicknameText;
  GameData itemData;
  std::shared_ptr<ui::Sprite> boySprite, girlSprite;

  void SetNull();
  void SetItemData(const GameData& data);
  // The record's picture, shown only while the seat still shows that user.
  void setUserAvtar(int32_t userId);
  // The tap on the seat: the host's profile dialog (a log line on desktop players).
  void showUserInfo();
  // Whether the seat shows a player.
  bool seated() const;
};

class DrawGameScoreItem : public engine::Behaviour {
 public:
  engine::Ref<CircleImage> headImg;
  engine::Ref<ui::Image> sexImg;
  engine::Ref<ui::Text> scoreText;
  engine::Ref<ui::Text> nicknameText;
  std::shared_ptr<ui::Sprite> boySprite, girlSprite;
  int32_t user_id = 0;

  void SetItemData(const GameData& data);
  void setUserAvtar(int32_t userId);
  // The flower button: "tg" {"player_id":<user_id>,"flower": 1}.
  void price_btn();
  // The follow button: asks the web interface to follow the row's player, and tells how it went.
  void addFriend_btn();
};

}  // namespace lumivale::InventorySystem
