#pragma once
// One washing order as the web interface lists it: whose clothes, the price in gold and copper,
// its state, and for the work panel the time left, the wait before the next step and that step.

#include <cstdint>
#include <optional>
#include <string>

#include "core/bus/message.h"

namespace lumivale {

class WashItemData {
 public:
  int32_t task_id = 0;
  int32_t user_id = 0;
  std::string user_name;
  std::string receive_time;
  std::string opr_time;
  int32_t status = 0;
  int32_t gold = 0;
  int32_t money = 0;
  int32_t point = 0;
  int32_t receive_userid = 0;
  int32_t overtimenum = 0;
  int32_t alllefttime = 0;
  int32_t lefttimeecond = 0;
  int32_t nextstep = 0;

  // A board or my-orders entry: "task_id", "user_id", "nickname", "gold", "money" and "status"
  // must all be there (whole 32-bit numbers, a text for the name), else nothing; "alllefttime" and
  // "point" (the honour shown in the my-orders list) when present.
  static std::optional<WashItemData> readEntry(const Json& entry);
  // A work reply: each of "task_id", "nickname", "alllefttime", "lefttimeecond", "nextstep" only
  // when present and of its kind.
  static WashItemData readWork(const Json& reply, bool* hasTaskId = nullptr);

  // The task board's and the my-orders list's names of a state.
  static std::string boardStatus(int32_t status);
  static std::string myOrderStatus(int32_t status);
  // "5金200铜".
  std::string priceText() const;
  // Whole minutes ":" whole seconds, each at least two digits ("00:59", "150:00"); "0" when no
  // time is left.
  static std::string countdown(double seconds);
};

}  // namespace lumivale
