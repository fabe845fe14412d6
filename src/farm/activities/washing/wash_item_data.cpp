/*
 * Turns the server's JSON into WashItemData and formats its values for display. Two small readers
 * return a value only when the key is there and of the right kind; readEntry rejects an entry that
 * lacks a required one, while readWork falls back to defaults.
 */
#include "farm/activities/washing/wash_item_data.h"

#include <cstdio>

namespace lumivale {

namespace {

std::optional<int32_t> whole(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  const int64_t v = it->get<int64_t>();
  // Out-of-range numbers count as missing instead of wrapping: 2147483648 gives nothing.
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::optional<std::string> text(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

std::optional<WashItemData> WashItemData::readEntry(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  auto id = whole(entry, "task_id"), user = whole(entry, "user_id"), gold = whole(entry, "gold"),
       money = whole(entry, "money"), status = whole(entry, "status");
  auto name = text(entry, "nickname");
  // Tests presence, not value, so a price or status of 0 is accepted.
  if (!id || !user || !gold || !money || !status || !name) return std::nullopt;
  WashItemData d;
  d.task_id = *id;
  d.user_id = *user;
  d.user_name = std::move(*name);
  d.gold = *gold;
  d.money = *money;
  d.status = *status;
  d.alllefttime = whole(entry, "alllefttime").value_or(0);
  d.point = whole(entry, "point").value_or(0);
  return d;
}

WashItemData WashItemData::readWork(const Json& reply, bool* hasTaskId) {
  WashItemData d;
  if (!reply.is_object()) return d;
  auto id = whole(reply, "task_id");
  // Not reached when the reply is no object, so the caller has to give the flag a starting value.
  if (hasTaskId) *hasTaskId = id.has_value();
  d.task_id = id.value_or(0);
  d.user_name = text(reply, "nickname").value_or(std::string());
  d.alllefttime = whole(reply, "alllefttime").value_or(0);
  d.lefttimeecond = whole(reply, "lefttimeecond").value_or(0);
  d.nextstep = whole(reply, "nextstep").value_or(0);
  return d;
}

std::string WashItemData::boardStatus(int32_t status) {
  switch (status) {
    case 1: return "洗涤";
    case 2: return "漂洗";
    case 3: return "脱水";
    case 4: return "已接单";
    case 100: return "已完成";
    case 101: return "失败";
    case 102: return "已领取";
    default: return "待接单";
  }
}

std::string WashItemData::myOrderStatus(int32_t status) {
  if (status >= 1 && status <= 4) return "进行中";
  // The finished states share the board's wording; only 1 to 4 are merged into one.
  if (status >= 100 && status <= 102) return boardStatus(status);
  return "待接单";
}

std::string WashItemData::priceText() const { return std::to_string(gold) + "金" + std::to_string(money) + "铜"; }

std::string WashItemData::countdown(double seconds) {
  // Written as a negation so that NaN also gives "0". A rest of 0.4 passes and shows "00:00".
  if (!(seconds > 0)) return "0";
  const long long total = static_cast<long long>(seconds);
  char out[32];
  std::snprintf(out, sizeof out, "%02lld:%02lld", total / 60, total % 60);
  return out;
}

}  // namespace lumivale
