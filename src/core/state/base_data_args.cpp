/*
 * Turns text from the host into numbers and JSON members, and floats back into text. The number
 * parsers sit at the bottom: idMember and floatMember pass text members through them, so a text
 * inside an object follows the same rules as a lone argument. JSON comes in through parseObject,
 * which parseValue reuses by wrapping its value. The plain readers log nothing and leave that to
 * their caller; objectArg and idArg add the error line. No state is kept between calls.
 */
#include "core/state/base_data_args.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/debug_log.h"
#include "platform/json_body.h"

namespace lumivale {
namespace {

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<int32_t> BaseDataArgs::parseInt(std::string_view text) {
  text = trimmed(text);
  // std::from_chars takes a leading minus but no plus, so the plus is removed here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must use up the whole text: "12a" stops at the "a" and gives nothing, and so does
  // "2147483648", which overflows.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<float> BaseDataArgs::parseFloat(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // from_chars also reads "inf" and "nan", which the finite test turns away.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string BaseDataArgs::floatText(float value) {
  // Negative zero compares equal to zero, so this assignment drops its sign.
  if (value == 0.0f) value = 0.0f;  // no "-0" on the wire
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

std::optional<Json> BaseDataArgs::parseObject(std::string_view text, std::string& error) {
  auto body = platform::parseBody(text);
  if (!body) {
    error = "not a JSON object under the socket number rules";
    return std::nullopt;
  }
  return std::move(body.value());
}

std::optional<Json> BaseDataArgs::parseValue(std::string_view text, std::string& error) {
  // The object reader holds the number rules; a lone value (checked as one first) is read as the
  // member of an object.
  auto wrapped = Json::accept(text.begin(), text.end()) ? parseObject("{\"v\":" + std::string(text) + "}", error)
                                                        : std::nullopt;
  // Checking the lone value first keeps text such as 1,"x":2 from passing as two members of the
  // wrapper. Either failure ends here with one reason, which replaces the one parseObject wrote.
  if (!wrapped) {
    error = "not a JSON value under the socket number rules";
    return std::nullopt;
  }
  return std::move((*wrapped)["v"]);
}

std::optional<int32_t> BaseDataArgs::intMember(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (it->is_number_integer()) {
    const auto v = it->get<int64_t>();
    // The range is tested on the 64-bit value before narrowing, so 2147483648 gives nothing
    // instead of wrapping.
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(v);
    return std::nullopt;
  }
  if (it->is_number_unsigned()) {
    const auto v = it->get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(v);
  }
  return std::nullopt;
}

std::optional<std::string> BaseDataArgs::textMember(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<int32_t> BaseDataArgs::idMember(const Json& object, const char* key) {
  // A text member is decided here: "abc" gives nothing and does not go on to intMember.
  if (auto text = textMember(object, key)) return parseInt(*text);
  return intMember(object, key);
}

std::optional<float> BaseDataArgs::floatMember(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (it->is_string()) return parseFloat(it->get_ref<const std::string&>());
  if (it->is_number()) {
    const auto v = it->get<double>();
    // The size is tested as a double because 1e39 does not fit a float.
    if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) return static_cast<float>(v);
  }
  return std::nullopt;
}

void BaseDataArgs::dropped(std::string_view entry, std::string_view why) {
  engine::Debug::LogError(std::string(entry) + ": call dropped: " + std::string(why));
}

std::optional<Json> BaseDataArgs::objectArg(std::string_view entry, const std::string& text) {
  std::string error;
  auto j = parseObject(text, error);
  if (!j) dropped(entry, error);
  return j;
}

std::optional<int32_t> BaseDataArgs::idArg(std::string_view entry, const std::string& text) {
  auto id = parseInt(text);
  if (!id) dropped(entry, "not a decimal integer");
  return id;
}

}  // namespace lumivale
