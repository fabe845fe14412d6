#pragma once
// The orders the user accepted: a row each with its owner, price, state, honour points, its own
// countdown of the time left and the reward button, which collects a finished order's pay.

#include <cstdint>
#include <string>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "engine/task.h"
#include "farm/activities/washing/wash_item_data.h"
#include "farm/land/farm_list_grid.h"
#include "ui/text.h"

namespace lumivale {

class WashMyOrderItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> NameText, IDText, leftTimeTxt, StatusText, MoneyText, honerText;
  engine::Ref<engine::GameObject> btn_getReward_enable, btn_getReward_disable;
  WashItemData itemData;
  float leftScond = 0;

  void SetItem(const WashItemData& data);
  // The list's text of the state; switches the reward buttons.
  std::string setStatus(int32_t status);
  void getReward();

 protected:
  void Update() override;

 private:
  engine::Task reward(int32_t taskId);
  void showLeft();
  long long shownSecond_ = -2;  // the whole second the countdown text shows
};

class WashMyOrderListGrid : public InventorySystem::FarmListPanel<WashMyOrderListGrid, WashItemData> {
 public:
  static constexpr const char* kPanel = "Prefabs/WashMyOrderPanel";
  static constexpr const char* kRow = "Prefabs/WashMyOrderItem";

  engine::Ref<ui::Text> repution_text, num_text;

  // Clears the rows and loads the list again.
  void ShowItems();
  void getMyWashOrderItemList();
  void close() { FarmListPanel::close(); }

  static void RegisterPanel();

 protected:
  void Start() override;
  void fillCell(engine::GameObject& cell, int index) override;

 private:
  engine::Task load();
};

class WashMyOrderGridOpener : public SingleInstance<WashMyOrderGridOpener> {
 public:
  void openPanel();
};

}  // namespace lumivale
