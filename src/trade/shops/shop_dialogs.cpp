/*
 * Keeps typed amounts within bounds and turns the outcome of a web request into a JSON object or
 * nothing. The amount functions read through fieldAmount and write through setFieldCount, leaving
 * text that is no number alone. postAndRead passes its outcome to readShopReply, which tells the
 * user of a failure before returning nothing, so callers can simply stop.
 */
#include "trade/shops/shop_dialogs.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "platform/json_body.h"

namespace lumivale {

// 3 and 50 give "3金50铜", or "3金 50铜" with `blank`.
std::string priceText(int64_t gold, int64_t money, bool blank) {
  return std::to_string(gold) + (blank ? "金 " : "金") + std::to_string(money) + "铜";
}

std::optional<int32_t> fieldAmount(const engine::Ref<ui::InputField>& field) {
  const ui::InputField* f = field.get();
  if (!f || f->text().empty()) return std::nullopt;
  const std::string& t = f->text();
  int64_t n = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  // Tested before the range error, because from_chars also moves `end` past digits that overflow:
  // a long number followed by a letter is refused, not clamped. A lone "-" fails here too.
  if (end != t.data() + t.size()) return std::nullopt;
  // Twenty nines overflow even 64 bits, so only the sign tells which limit applies; 3000000000
  // fits and is cut to 2147483647 below.
  if (ec == std::errc::result_out_of_range) return t.front() == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
  if (ec != std::errc()) return std::nullopt;
  if (n > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (n < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(n);
}

void AmountDown(const engine::Ref<ui::InputField>& field) {
  if (auto n = fieldAmount(field)) InventorySystem::setFieldCount(field, *n > 1 ? *n - 1 : 1);
}

// Nothing left on sale still leaves the amount at 1 (the server refuses it): a bound below 1 would
// send the field back and forth between 0 and 1 for ever.
void AmountUp(const engine::Ref<ui::InputField>& field, int32_t maxNum) {
  maxNum = std::max(maxNum, 1);
  // With maxNum 5, both 4 and 9 become 5. Comparing before adding also keeps n + 1 from
  // overflowing.
  if (auto n = fieldAmount(field)) InventorySystem::setFieldCount(field, *n < maxNum ? *n + 1 : maxNum);
}

void AmountTyped(const engine::Ref<ui::InputField>& field, int32_t maxNum, bool emptyIsOne) {
  maxNum = std::max(maxNum, 1);
  auto n = fieldAmount(field);
  if (n && *n <= 0) InventorySystem::setFieldCount(field, 1);
  // Read again because the write above may have changed the text.
  n = fieldAmount(field);
  if (!n && emptyIsOne && field.get() && field->text().empty()) n = 1;
  if (n && *n > maxNum) InventorySystem::setFieldCount(field, maxNum);
}

std::optional<Json> readShopReply(const std::optional<std::string>& reply, const char* noReply) {
  if (!reply) {
    ResultTips::ShowToastUI(noReply, nullptr, RichText::HexColor::White);
    return std::nullopt;
  }
  auto body = platform::parseJsonTree(*reply);
  if (!body || !body->is_object()) {
    Log4U::LogError("shop reply is no JSON object: ", HttpHelper::replyForLog(*reply));
    ResultTips::ShowToastUI(noReply, nullptr, RichText::HexColor::White);
    return std::nullopt;
  }
  if (HttpHelper::ShowReplyError(*body)) return std::nullopt;
  return std::move(body).value();
}

std::optional<Json> postAndRead(const std::string& path, const WebForm& form, const char* noReply) {
  try {
    return readShopReply(HttpHelper::CreatePostHttpResponse(path, form, 5).body, noReply);
  } catch (const std::exception& e) {
    // An exception is treated as a missing reply, so callers meet one kind of failure and the user
    // sees the same toast.
    Log4U::LogWarning(path, ": ", e.what());
    return readShopReply(std::nullopt, noReply);
  }
}

void StartLongLived(engine::Task task, engine::Behaviour& fallback) {
  if (BaseData* data = BaseData::instance.get()) data->StartCoroutine(std::move(task));
  else fallback.StartCoroutine(std::move(task));
}

}  // namespace lumivale
