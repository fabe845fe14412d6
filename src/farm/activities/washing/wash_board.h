#pragma once
// The laundry NPC's popup and the task board: every player's washing orders, a page at a time,
// each row with its owner, price and state and the accept button. The server keeps the orders;
// the board shows the page it answered.

#include <cstdint>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "engine/task.h"
#include "farm/activities/washing/wash_item_data.h"
#include "ui/text.h"

namespace lumivale {

class WashNPCGrid : public SingleInstance<WashNPCGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/WashNPCPanel";
  static constexpr const char* kHelp =
      "接单洗衣任务，并按要求完成任务即可获得劳动奖励，每单任务都会有任务价格。可自由选择任务，接单任务后必须在规定时间内完成，若不完成会影响信誉及扣除对应金币哦！";

  void gotoWash();
  void helpInfo();
  void close();
  static void RegisterPanel();
};

class WashListItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> NameText, IDText, StatusText, MoneyText, leftTimeText;
  WashItemData itemData;

  void SetItem(const WashItemData& data);
  static std::string setStatus(int32_t status) { return WashItemData::boardStatus(status); }
  void acceptOrder();

 private:
  engine::Task accept(int32_t taskId);
};

class WashListGrid : public SingleInstance<WashListGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/WashListPanel";
  static constexpr int kRows = 6;

  std::vector<engine::Ref<WashListItem>> WashListItemList;
  engine::Ref<ui::Text> currentPage, pageSum, repution_text;
  int32_t page = 1;
  int32_t PageCount = 0;

  void NextPage();
  void PrevPage();
  void MyOrderList();
  void workinfo();
  // Loads page 1.
  void ShowItems();
  void close();
  void getWashItemList(int32_t wanted);

  static void RegisterPanel();

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Task load(int32_t wanted);
  void turnTo(int32_t candidate);
  int32_t shownPage_ = -1, shownCount_ = -1;
};

class WashNPCGridOpener : public SingleInstance<WashNPCGridOpener> {
 public:
  void openPanel();
};

class WashListGridOpener : public SingleInstance<WashListGridOpener> {
 public:
  void openPanel();
};

}  // namespace lumivale
