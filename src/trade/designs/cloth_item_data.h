#pragma once
// One published clothing design, held by reference: the list that read it keeps it, and the row
// that shows it and every dialog opened from that row share the one record. Also the item entry
// the publishing centre builds from an item record of a reply, the reading of reply members, and
// the addresses of the pictures the host and the server name.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bus/message.h"
#include "inventory/items/item_data.h"

namespace lumivale {

struct ClothItemData {
  int32_t id = 0;
  std::string name;
  int32_t maker_id = 0;
  std::string maker_name;
  int32_t status = 0;
  int32_t dress_sex = 0;  // 1 female, 2 male
  std::string category;
  std::string color;
  std::string scale;  // the bulk tiers as JSON text
  std::string pic;
  int32_t on_sale = 0;
  int32_t type = 0;  // 1 limited quantity, 2 limited time
  int32_t amount = 0;
  int32_t limit_time = 0;  // minutes
  std::string at_time;
  int32_t money = 0;
  int32_t gold = 0;
  int32_t is_enroll = 0;
  int32_t is_report = 0;
  int32_t leave_time = 0;  // seconds
  std::vector<InventorySystem::ItemData> itemDataList;
};

// Which keys a list reads besides the common ones.
enum class DesignKeys { Common, EnrolAndLeave, Report };

// A design of a list reply: the common keys (and the list's own) as far as they are present,
// and its "item_list".
std::shared_ptr<ClothItemData> ReadClothItemData(const Json& element, DesignKeys keys);
// The entry of one item record ("id" required; a record without it gives none).
std::optional<InventorySystem::ItemData> DesignItemEntry(const Json& record);

// A reply member as a whole number (a number or a decimal text; 0 when missing or unreadable) and
// as a text (empty when missing; a number as its JSON text).
int32_t ReplyInt(const Json& object, std::string_view key);
std::string ReplyText(const Json& object, std::string_view key);

// The web resource address of a picture named by the host or the server below `folder`
// ("cloth/"), each path segment percent-encoded; nothing (with a log line) for a name with "..",
// a scheme, a query or a fragment.
std::optional<std::string> DesignPictureUrl(std::string_view folder, const std::string& name);

}  // namespace lumivale
