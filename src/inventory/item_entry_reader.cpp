#include "inventory/item_entry_reader.h"

#include <limits>

#include "core/log4u.h"
#include "platform/json_body.h"

namespace lumivale {

namespace {

// Replies are untrusted: a failure text must not throw on bad UTF-8.
std::string shown(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

const Json& member(const Json& object, const char* key) {
  if (!object.is_object()) throw ItemEntryReader::Failure("item entry is not an object");
  auto it = object.find(key);
  if (it == object.end()) throw ItemEntryReader::Failure(std::string("item entry has no \"") + key + "\"");
  return *it;
}

int32_t asInt(const Json& value, const char* key) {
  if (value.is_number_integer()) {
    const auto v = value.get<int64_t>();
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(v);
  } else if (value.is_number_unsigned() && value.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}) {
    return static_cast<int32_t>(value.get<uint64_t>());
  }
  throw ItemEntryReader::Failure(std::string("\"") + key + "\" is not a 32-bit integer: " + shown(value));
}

std::string asText(const Json& value, const char* key) {
  if (value.is_null()) return {};
  if (!value.is_string()) throw ItemEntryReader::Failure(std::string("\"") + key + "\" is not text: " + shown(value));
  return value.get<std::string>();
}

}  // namespace

int32_t ItemEntryReader::readInt(const Json& object, const char* key) { return asInt(member(object, key), key); }

std::optional<int32_t> ItemEntryReader::optionalInt(const Json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) return std::nullopt;
  return asInt(object.at(key), key);
}

std::string ItemEntryReader::readText(const Json& object, const char* key) { return asText(member(object, key), key); }

std::optional<std::string> ItemEntryReader::optionalText(const Json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) return std::nullopt;
  return asText(object.at(key), key);
}

std::string ItemEntryReader::code(const Json& entry) { return readText(entry, "sp_id"); }

std::optional<int32_t> ItemEntryReader::duration(const Json& entry) { return optionalInt(entry, "duration"); }

ProdutItemPtr ItemEntryReader::readPlain(const Json& entry) {
  auto item = std::make_shared<ProdutItem>();
  item->item_id = readInt(entry, "id");
  item->fma_id = optionalInt(entry, "fma_id").value_or(item->fma_id);
  item->fm_id = optionalInt(entry, "fm_id").value_or(item->fm_id);
  item->sp_id = optionalText(entry, "sp_id").value_or(item->sp_id);
  item->is_diy = optionalInt(entry, "is_diy").value_or(item->is_diy);
  item->duration = optionalInt(entry, "duration").value_or(item->duration);
  item->max_duration = optionalInt(entry, "max_duration").value_or(item->max_duration);
  item->make_date = optionalText(entry, "make_date").value_or(item->make_date);
  return item;
}

std::vector<ProdutItemPtr> ItemEntryReader::readBundleParts(const Json& entry) {
  const std::string text = readText(entry, "custom_def");
  auto parts = platform::parseJsonTree(text);
  if (!parts || !parts->is_array()) throw Failure("\"custom_def\" is not a JSON array: " + text);
  const std::string makeDate = optionalText(entry, "make_date").value_or("");
  std::vector<ProdutItemPtr> items;
  items.reserve(parts->size());
  for (const auto& part : *parts) {
    if (!part.is_object()) throw Failure("\"custom_def\" holds a part that is no object: " + shown(part));
    auto item = std::make_shared<ProdutItem>();
    item->item_id = readInt(part, "id");
    item->fma_id = optionalInt(part, "fma_id").value_or(item->fma_id);
    item->fm_id = optionalInt(part, "fm_id").value_or(item->fm_id);
    item->sp_id = readText(part, "sp_id");
    item->is_diy = optionalInt(part, "is_diy").value_or(item->is_diy);
    item->duration = 1;
    item->max_duration = 1;
    item->make_date = makeDate;
    items.push_back(std::move(item));
  }
  return items;
}

void ItemEntryReader::forEachEntry(const Json& list, std::string_view where,
                                   const std::function<void(const Json&)>& read) {
  for (const auto& entry : list) {
    try {
      read(entry);
    } catch (const Failure& e) {
      Log4U::LogWarning(std::string(where) + ": item entry skipped:", e.what(), shown(entry));
    }
  }
}

}  // namespace lumivale
