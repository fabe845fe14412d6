#pragma once
// The daily prize wheel: a ring of 16 prize slots. The server draws the prize and keeps the
// cool-down; the wheel runs a highlight round the ring that slows down and stops on the drawn
// slot, flies the prize to the result display and toasts it. The opener keeps the cool-down clock,
// open or not.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale {

namespace InventorySystem {
struct FortunateItemData {
  std::string sp_id;
  std::string name;
  int32_t amount = 0;
};
}  // namespace InventorySystem

class FortunateItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Image> bgImage, itemImage;
  engine::Ref<ui::Text> amountText;
  void SetItem(const InventorySystem::FortunateItemData& data);

 private:
  engine::Task fetchPicture(std::string url);
};

class FortunateGrid : public SingleInstance<FortunateGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/FortunatePanel";
  static constexpr int kSlots = 16;
  static constexpr const char* kUsedUp = "今天抽检次数已用完!";

  std::vector<engine::Ref<engine::GameObject>> itemsObjects;
  engine::Ref<engine::GameObject> choiceItemObj, spinButton;
  engine::Ref<ui::Text> timeText;
  std::vector<InventorySystem::FortunateItemData> itemDatas;

  bool isSpinning = false;
  int32_t activeChoice = 0;
  float timeToNextSwitch = 0;
  float speed = 0;
  int32_t selectNum = 0;
  bool isAnimating = false;
  float alphaTime = 0;
  glm::vec3 originalLocation{0}, finalDestination{0};
  std::string msgTip = "恭喜您，抽奖成功！";
  std::string message;

  void SpinWheel();
  void initSpinResult(const std::string& sp_id, const std::string& name, int32_t amount);
  void updateTimer(int32_t time, const std::string& timeStr);
  void panelClose();
  // The prize the result display shows once the flight is over.
  const InventorySystem::FortunateItemData& won() const { return won_; }
  static void RegisterPanel();

 protected:
  void Start() override;
  void Update() override;

 private:
  void loadPrizes();
  FortunateItem* slot(int32_t i) const;
  InventorySystem::FortunateItemData won_;
  std::mt19937 random_{std::random_device{}()};
};

class FortunateOpener : public SingleInstance<FortunateOpener> {
 public:
  int32_t MyTime = -1;
  float timer = 0;
  float timerInterval = 1;

  void open();
  void setMyTime(int32_t time) { MyTime = time; }
  // "05:00" for 300 seconds.
  static std::string clockText(int32_t seconds);

 protected:
  void Update() override;
};

}  // namespace lumivale
