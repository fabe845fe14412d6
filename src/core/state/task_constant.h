#pragma once
// The task ids the client knows, and the one way a screen reports a task done. The host hands the
// user's open tasks over (BaseData::taskList); a screen that sees the user do what a task asks
// calls finishTask with its id.

#include <cstdint>

namespace lumivale {

struct TaskConstant {
  static constexpr int32_t TASK_1001 = 1001;  // a purchase on the flea market
  static constexpr int32_t TASK_1003 = 1003;  // a purchase through the shared buy dialog
  static constexpr int32_t TASK_1004 = 1004;  // a garment dressed from the bag
  static constexpr int32_t TASK_1010 = 1010;  // an interaction chosen from another avatar's menu
  static constexpr int32_t TASK_1011 = 1011;  // flowers sent
  static constexpr int32_t TASK_1016 = 1016;  // a purchase in the item shop
  static constexpr int32_t TASK_1017 = 1017;  // a ride mounted
  static constexpr int32_t TASK_1018 = 1018;  // an item whose picture id holds "vi" used
  static constexpr int32_t TASK_1019 = 1019;  // the dance composer opened
  static constexpr int32_t TASK_1020 = 1020;  // the tooltip's DIY reading done
  static constexpr int32_t TASK_1021 = 1021;  // the wedding ceremony started
  static constexpr int32_t TASK_1023 = 1023;  // a crop sown on the farm
  static constexpr int32_t TASK_1024 = 1024;  // a dress effect with "wf" put on

  // Nothing unless the task is open. Otherwise a blocking "/invoke/task/finish_task" with "Token"
  // and "tid"; a reply with "name" is toasted ("恭喜您完成任务：" + name) and closes the task here.
  // Any other reply (an "error" too) or a failed request shows nothing and leaves it open, so it
  // is reported again the next time.
  static void finishTask(int32_t taskId);
};

}  // namespace lumivale
