#pragma once
// What every item list of the client shares: the tabs, quality levels and sexes, the value record of
// one grid entry (ItemData) and of the texts its tooltip shows (TooltipData), the recipe that builds
// both from an item record, and the colour tag of a quality level.

#include <cstdint>
#include <memory>
#include <string>

#include "core/records/produt_item.h"
#include "ui/sprite.h"

namespace lumivale::InventorySystem {

enum class ItemType : int32_t { Bag = 1, Tool = 2, Furniture = 3 };
enum class ItemLevel : int32_t { None = 0, White = 1, Green = 2, Blue = 3, Purple = 4, Orange = 5, Pink = 6, Red = 7, SkyBlue = 8 };
// Values of ProdutItem::dress_sex: a user of sex s (0 girl, 1 boy) may wear dress_sex s + 1.
enum class SexType : int32_t { girl = 1, boy = 2 };
enum class RoughEdge : int32_t { LeftTop = 0, RightTop = 1, LeftBottom = 2, RightBottom = 3 };
enum class EquipmentType : int32_t { None = 0, Head = 1, LeftHand = 2, RightHand = 3, Body = 4, Leg = 5, Foot = 6 };

struct TooltipData {
  int32_t id = 0;
  ItemLevel level = ItemLevel::None;
  std::string name;
  std::string type;
  std::string design;
  int32_t maker_id = 0;
  std::string make_date;
  std::string timeout;
  std::string price;
  std::string grade;
  std::string property;
  std::string introduction;

  void Clear() { *this = TooltipData{}; }
  // The texts are all empty (make_date and the numbers are not looked at).
  bool IsNullOrEmpty() const;
  static std::string toTextColor(ItemLevel level);
};

struct ItemData {
  int32_t id = 0;
  bool repeatable = false;
  int32_t num = 0;
  int32_t maxSum = 0;
  ItemType itemType = static_cast<ItemType>(0);
  ItemLevel level = ItemLevel::None;
  EquipmentType equipmentType = EquipmentType::None;
  std::string picName;
  std::shared_ptr<ui::Sprite> sprite;
  int32_t duration = 0;
  TooltipData tooltip;
  ProdutItemPtr proItem;  // shared, not copied

  // Takes the tooltip's texts when its id is this entry's (else logs "Id error!" and keeps all).
  // The level comes from the entry; the maker id is copied too, so the tooltip opens the right
  // designer's profile.
  void SetTooltip(const TooltipData& data);
};

struct ExtensionMethod {
  static std::string ToRichText(ItemLevel level) { return TooltipData::toTextColor(level); }
};

// The tooltip texts of an item record.
TooltipData BuildTooltipData(const ProdutItem& it);
// The grid entry of an item record, its tooltip included (maxSum 10000, a stack above amount 1,
// the icon as the record has it now).
ItemData BuildItemData(const ProdutItemPtr& it);
// The entry of goods put up for sale (a counter's, a mannequin's): the count is the item's amount,
// not a stack (maxSum 0, duration 0), the price its sale price, no make date.
ItemData BuildSaleItemData(const ProdutItemPtr& it);

}  // namespace lumivale::InventorySystem
