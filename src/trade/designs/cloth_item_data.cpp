/*
 * Turns replies of the publishing centre into design records and picture addresses.
 * ReadClothItemData reads each member through ReplyInt and ReplyText, which replace missing values
 * by 0 or an empty text, and passes each entry of the item list to DesignItemEntry, which drops
 * those it cannot read. DesignPictureUrl is separate: it checks and escapes a picture's name.
 */
#include "trade/designs/cloth_item_data.h"

#include <cstdio>

#include "core/host/host_picture.h"
#include "core/log/log4u.h"
#include "core/records/item_entry_reader.h"
#include "core/web/global_vars.h"

namespace lumivale {

int32_t ReplyInt(const Json& object, std::string_view key) {
  if (!object.is_object()) return 0;
  auto it = object.find(key);
  if (it == object.end()) return 0;
  if (it->is_number_integer()) {
    const auto v = it->get<int64_t>();
    // A whole number outside 32 bits reads as 0 and is not cut to its low bits.
    return v > INT32_MAX || v < INT32_MIN ? 0 : static_cast<int32_t>(v);
  }
  if (it->is_number_float()) return static_cast<int32_t>(it->get<double>());
  if (it->is_string()) {
    const std::string& t = it->get_ref<const std::string&>();
    int32_t v = 0;
    char tail = 0;
    // The extra %c detects trailing characters: "12" converts one value and gives 12, "12a"
    // converts two and falls through to 0.
    if (std::sscanf(t.c_str(), "%d%c", &v, &tail) == 1) return v;
  }
  return 0;
}

std::string ReplyText(const Json& object, std::string_view key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

std::optional<InventorySystem::ItemData> DesignItemEntry(const Json& record) {
  if (!record.is_object() || !record.contains("id")) return std::nullopt;
  ProdutItemPtr item;
  try {
    // The reader may throw on a malformed record; catching it here costs the list one item and not
    // the whole design.
    item = ItemEntryReader::readSuitPart(record);
  } catch (const std::exception& e) {
    Log4U::LogWarning("design item skipped: ", e.what());
    return std::nullopt;
  }
  InventorySystem::ItemData entry = InventorySystem::BuildItemData(item);
  // The centre shows its own pictures: the entry carries none.
  entry.sprite = nullptr;
  return entry;
}

std::shared_ptr<ClothItemData> ReadClothItemData(const Json& e, DesignKeys keys) {
  // A record is returned even when the element is no object; its members then keep zeros and empty
  // texts.
  auto d = std::make_shared<ClothItemData>();
  d->id = ReplyInt(e, "id");
  d->name = ReplyText(e, "name");
  d->maker_id = ReplyInt(e, "maker_id");
  d->maker_name = ReplyText(e, "maker_name");
  d->status = ReplyInt(e, "status");
  d->dress_sex = ReplyInt(e, "dress_sex");
  d->category = ReplyText(e, "category");
  d->color = ReplyText(e, "color");
  d->scale = ReplyText(e, "scale");
  d->pic = ReplyText(e, "pic");
  d->on_sale = ReplyInt(e, "on_sale");
  d->type = ReplyInt(e, "type");
  d->amount = ReplyInt(e, "amount");
  d->limit_time = ReplyInt(e, "limit_time");
  d->at_time = ReplyText(e, "at_time");
  d->gold = ReplyInt(e, "gold");
  d->money = ReplyInt(e, "money");
  // Members that belong to another list stay 0, even if the reply happens to carry them.
  if (keys == DesignKeys::EnrolAndLeave) {
    d->is_enroll = ReplyInt(e, "is_enroll");
    d->leave_time = ReplyInt(e, "leave_time");
  } else if (keys == DesignKeys::Report) {
    d->is_report = ReplyInt(e, "is_report");
  }
  if (auto list = e.find("item_list"); list != e.end() && list->is_array())
    for (const Json& record : *list)
      if (auto entry = DesignItemEntry(record)) d->itemDataList.push_back(std::move(*entry));
  return d;
}

std::optional<std::string> DesignPictureUrl(std::string_view folder, const std::string& name) {
  if (name.empty() || !HostPicture::acceptedPath(name)) return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string path(folder);
  // Works on bytes, unsigned so that the shift below gives a valid index: a space (0x20) becomes
  // %20, and a UTF-8 character one escape per byte. The slash stays plain, so subfolders in a name
  // survive.
  for (unsigned char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                       c == '_' || c == '~' || c == '/';
    if (plain) {
      path += static_cast<char>(c);
    } else {
      path += '%';
      path += kHex[c >> 4];
      path += kHex[c & 15];
    }
  }
  return GlobalVars::getWebResURL(path);
}

}  // namespace lumivale
