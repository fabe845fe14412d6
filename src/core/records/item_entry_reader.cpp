/*
 * Turns JSON item entries into shared ProdutItem records, reading each entry through a BodyReader.
 * The suit-part reader is the base for sale and bag items, which add their own keys to the record
 * it returns; the plain and bundle readers build theirs separately. Optional reads pass the
 * field's current value as the fallback, so an absent key leaves the record's default in place. A
 * BodyError thrown in a reader passes through it uncaught; forEachEntry catches it per entry,
 * while a direct caller has to handle it itself.
 */
#include "core/records/item_entry_reader.h"

#include "core/bus/body_reader.h"
#include "core/log/log4u.h"
#include "platform/json_body.h"

namespace lumivale {

namespace {
// Replies are untrusted: the log line must not throw on bad UTF-8.
std::string shown(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace

std::string ItemEntryReader::code(const BodyValue& entry) { return BodyReader(entry).asText("sp_id"); }

std::optional<int32_t> ItemEntryReader::duration(const BodyValue& entry) {
  BodyReader r(entry);
  // Tested first so that an absent key gives nothing, while a present value still has to pass the
  // number rules.
  if (!r.has("duration")) return std::nullopt;
  return r.asInt("duration");
}

ProdutItemPtr ItemEntryReader::readPlain(const BodyValue& entry) {
  BodyReader r(entry);
  auto item = std::make_shared<ProdutItem>();
  // Read without a fallback, unlike the keys below: a record has no default id to keep.
  item->item_id = r.asInt("id");
  item->fma_id = r.optInt("fma_id", item->fma_id);
  item->fm_id = r.optInt("fm_id", item->fm_id);
  item->sp_id = r.optText("sp_id", item->sp_id);
  item->is_diy = r.optInt("is_diy", item->is_diy);
  item->duration = r.optInt("duration", item->duration);
  item->max_duration = r.optInt("max_duration", item->max_duration);
  item->make_date = r.optText("make_date", item->make_date);
  return item;
}

ProdutItemPtr ItemEntryReader::readSuitPart(const BodyValue& entry) {
  BodyReader r(entry);
  auto item = std::make_shared<ProdutItem>();
  item->item_id = r.asInt("id");
  item->fma_id = r.optInt("fma_id", item->fma_id);
  item->fm_id = r.optInt("fm_id", item->fm_id);
  item->sp_id = r.optText("sp_id", item->sp_id);
  item->is_diy = r.optInt("is_diy", item->is_diy);
  item->amount = r.optInt("amount", item->amount);
  item->name = r.optText("name", item->name);
  item->description = r.optText("description", item->description);
  item->dress_sex = r.optInt("dress_sex", item->dress_sex);
  item->category_id = r.optInt("category_id", item->category_id);
  item->maker_id = r.optInt("maker_id", item->maker_id);
  item->maker_name = r.optText("maker_name", item->maker_name);
  item->duration = r.optInt("duration", item->duration);
  item->max_duration = r.optInt("max_duration", item->max_duration);
  item->gold = r.optInt("gold", item->gold);
  item->money = r.optInt("money", item->money);
  item->level_required = r.optInt("level_required", item->level_required);
  return item;
}

ProdutItemPtr ItemEntryReader::readSaleItem(const BodyValue& entry) {
  auto item = readSuitPart(entry);
  BodyReader r(entry);
  item->price_gold = r.optInt("price_gold", item->price_gold);
  item->price_money = r.optInt("price_money", item->price_money);
  return item;
}

ProdutItemPtr ItemEntryReader::readBagItem(const BodyValue& entry, bool withCustomDef) {
  auto item = readSuitPart(entry);
  BodyReader r(entry);
  item->make_date = r.optText("make_date", item->make_date);
  item->use_until = r.optText("use_until", item->use_until);
  item->bind = r.optInt("bind", item->bind);
  // With false the record keeps its default text even when the entry carries the key.
  if (withCustomDef) item->custom_def = r.optText("custom_def", item->custom_def);
  return item;
}

std::vector<ProdutItemPtr> ItemEntryReader::readBundleParts(const BodyValue& entry) {
  BodyReader r(entry);
  const std::string text = r.asText("custom_def");
  auto parts = platform::parseJsonTree(text);
  // The member is text that holds JSON, hence the second parse. "[]" passes and gives an empty
  // list; "{}" parses but is no array, so it throws.
  if (!parts || !parts->is_array()) throw BodyError("\"custom_def\" is not a JSON array: " + text);
  const std::string makeDate = r.optText("make_date", "");
  std::vector<ProdutItemPtr> items;
  items.reserve(parts->size());
  for (const auto& part : *parts) {
    // One bad part fails the whole package: for [{"id":5,"sp_id":"a"},7] the 7 throws, and the
    // record already built for id 5 is dropped with the list.
    if (!part.is_object()) throw BodyError("\"custom_def\" holds a part that is no object: " + shown(part));
    BodyReader p(part);
    auto item = std::make_shared<ProdutItem>();
    item->item_id = p.asInt("id");
    item->fma_id = p.optInt("fma_id", item->fma_id);
    item->fm_id = p.optInt("fm_id", item->fm_id);
    item->sp_id = p.asText("sp_id");
    item->is_diy = p.optInt("is_diy", item->is_diy);
    // Fixed for every part; a duration in the part's own JSON is not looked at.
    item->duration = 1;
    item->max_duration = 1;
    item->make_date = makeDate;
    items.push_back(std::move(item));
  }
  return items;
}

void ItemEntryReader::forEachEntry(const BodyArray& list, std::string_view where,
                                   const std::function<void(const BodyValue&)>& read) {
  for (const BodyValue& entry : list) {
    // The try sits inside the loop so that the next entry is still read. Only BodyError is caught:
    // any other exception ends the walk and reaches the caller. What `read` stored before throwing
    // is not undone, so it should finish reading an entry before keeping results.
    try {
      read(entry);
    } catch (const BodyError& e) {
      Log4U::LogWarning(std::string(where) + ": item entry skipped:", e.what(), shown(entry.json()));
    }
  }
}

}  // namespace lumivale
