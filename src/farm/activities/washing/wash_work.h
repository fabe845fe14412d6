#pragma once
// The work panel: the user's order that is due now, worked through its three steps (wash, rinse,
// spin-dry). The server says how long to wait before each step; the panel waits it out with the
// washing animation, then offers the step's button, for 150 s when it came after a wait, and
// shows what the server answers to the step.

#include <array>
#include <cstdint>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "engine/task.h"
#include "farm/activities/washing/wash_item_data.h"
#include "ui/button.h"
#include "ui/sprite_frame_animation.h"
#include "ui/text.h"

namespace lumivale {

class WashWorkOprGrid : public SingleInstance<WashWorkOprGrid> {
 public:
  static constexpr const char* kPanel = "Prefabs/WashWorkPanel";
  static constexpr float kStepSeconds = 150.0f;
  static constexpr const char* kWaiting = "作业进行中,请等待";
  static constexpr const char* kDone = "已完成，重新打开界面完成新订单";
  static constexpr const char* kTimeout = "操作错误/超时，请重新进行洁净作业";

  engine::Ref<ui::Text> orderNameTxt, leftTimeTxt, oprTimeTxt, oprTipsText;
  std::array<engine::Ref<ui::Button>, 3> todoBtn;
  engine::Ref<ui::SpriteFrameAnimation> washAnimation;
  int32_t task_id = 0;
  int32_t nextStep = 1;
  float alllefttime = 0;
  float lefttimeecond = 0;
  float oprlefttime = 0;
  float initTime = 0;

  // Shows an order's state and starts its wait (ending the wait and step timer that ran).
  void updateTaskInfo(const WashItemData& record);
  void Wash() { step(1); }
  void Rinsing() { step(2); }
  void Dry() { step(3); }
  void SuperClean();
  void close();

  static void RegisterPanel();

 protected:
  void Update() override;

 private:
  void step(int32_t opr);
  engine::Task waitTask(uint32_t generation);
  engine::Task stepTimer(uint32_t generation);
  engine::Task send(int32_t opr);
  void tip(const char* text);
  void hideTip();
  void showButtons(int32_t shown);
  void enableButtons(bool on);
  uint32_t waitGeneration_ = 0, stepGeneration_ = 0;
  // The order's time ran out while a wait was on: no step is offered after it.
  bool orderRanOut_ = false;
  long long shownLeft_ = -2, shownStep_ = -2;
};

class WashWorkGridOpener : public SingleInstance<WashWorkGridOpener> {
 public:
  // Asks the server for the order due now and shows it.
  void openPanel();

 private:
  engine::Task fetch();
};

}  // namespace lumivale
