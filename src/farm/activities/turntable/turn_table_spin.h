#pragma once
// A filled turntable offered to another player: its prizes on a carousel, the start button for the
// player it was offered to, and the spin every open panel runs to the prize the server drew — a
// highlight that slows down and stops on it, a pause, the winner's toast, the system message.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/dialogs/single_instance.h"
#include "core/lists/circle_list.h"
#include "core/widgets/circle_image.h"
#include "core/records/produt_item.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale {

namespace InventorySystem {
// One carousel cell: its background (the highlight), the prize's round picture and amount.
class turnTableCircleItem : public engine::Behaviour {
 public:
  std::shared_ptr<ui::Sprite> sprite;
  engine::Ref<engine::GameObject> imgItem;
  engine::Ref<CircleImage> image;
  engine::Ref<ui::Image> background;
  engine::Ref<ui::Text> sumText;
  ProdutItemPtr it;

  void SetItem(ProdutItemPtr record);
  ProdutItemPtr getPdItem() const { return it; }
};
}  // namespace InventorySystem

class TurnTableCircleListGrid : public SingleInstance<TurnTableCircleListGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/TurnTablePanel";

  engine::Ref<CircleList> CircleListInstance;
  std::shared_ptr<ui::Sprite> selectSprite, noSelectSprite;
  engine::Ref<ui::Text> nickName_txt;
  engine::Ref<engine::GameObject> btn_start;
  int32_t user_id = 0;
  int32_t sender_id = 0;
  std::string getItemName;
  std::string nickname;
  int32_t userId = 0;
  bool isSpinning = false;
  // The highlighted cell; -1 once a spin has stopped on a prize the carousel does not show.
  int32_t activeChoice = 0;
  float timeToNextSwitch = 0;
  float speed = 0;
  bool isAnimating = false;
  float alphaTime = 0;
  // Where the spin stops: the drawn prize's cell, or none.
  int32_t target = 0;
  // Draws r in [0, 1] for the rounds of a spin (empty: uniformly at random).
  std::function<double()> randomDraw;

  void showTurnTableInfo(int32_t senderId, int32_t targetId, const std::string& targetNickname);
  void AddOneItem(ProdutItemPtr record);
  void initSpinResult(int32_t getItemId, const std::string& itemName, int32_t winnerId, const std::string& winnerNickname);
  void startRoll();
  void close();
  void RemoveOneItem();
  // What the server's "qy" does.
  void closePopup();

  // The advances of a spin over n cells to the cell at `position`: n × k + position, k the whole
  // part of 10 r + 5. A position past the cells (the prize is not shown) makes n × k.
  static int32_t spinSteps(int32_t n, int32_t position, double r);
  // The system message of a win; names and the prize lose "[", "]", "<" and ">".
  static std::string winMessage(int32_t winnerId, const std::string& winnerNickname, const std::string& itemName);
  static void RegisterPanel();

 protected:
  void Update() override;

 private:
  engine::Task showWhenLoaded(engine::Ref<InventorySystem::turnTableCircleItem> cell, ProdutItemPtr record);
  void finish();
};

class TurnTableOperner : public SingleInstance<TurnTableOperner> {
 public:
  // Opens the panel unless it is open; the argument is not used.
  void open(int32_t userId);
};

}  // namespace lumivale
