/*
 * Turns an item record into the values the item lists work with. BuildItemData fills the entry and
 * calls BuildTooltipData for its texts, and BuildSaleItemData starts from that result and replaces
 * what differs for goods on sale. None of them changes the record, which the entry goes on sharing
 * through proItem.
 */
#include "inventory/items/item_data.h"

#include "engine/debug_log.h"

namespace lumivale::InventorySystem {

bool TooltipData::IsNullOrEmpty() const {
  return name.empty() && introduction.empty() && type.empty() && design.empty() && timeout.empty() &&
         price.empty() && grade.empty() && property.empty();
}

// Only opens the colour tag, so the caller has to close it after the text. A level without a case
// of its own, such as None, gets opaque black.
std::string TooltipData::toTextColor(ItemLevel level) {
  switch (level) {
    case ItemLevel::White: return "<color=#ffffffff>";
    case ItemLevel::Green: return "<color=#008000ff>";
    case ItemLevel::Blue: return "<color=#0000ffff>";
    case ItemLevel::Purple: return "<color=#800080ff>";
    case ItemLevel::Orange: return "<color=#f0fff0ff>";
    case ItemLevel::Pink: return "<color=#ff5656ff>";
    default: return "<color=#000000ff>";
  }
}

void ItemData::SetTooltip(const TooltipData& data) {
  // An entry must have its id before it is given texts.
  if (data.id != id) {
    engine::Debug::Log("Id error!");
    return;
  }
  tooltip.id = data.id;
  tooltip.name = data.name;
  tooltip.introduction = data.introduction;
  tooltip.type = data.type;
  tooltip.design = data.design;
  tooltip.maker_id = data.maker_id;
  tooltip.make_date = data.make_date;
  tooltip.timeout = data.timeout;
  tooltip.price = data.price;
  tooltip.grade = data.grade;
  tooltip.property = data.property;
  // BuildTooltipData leaves the level at None, so copying data.level could lose the entry's
  // quality.
  tooltip.level = level;
}

TooltipData BuildTooltipData(const ProdutItem& it) {
  TooltipData t;
  t.id = it.item_id;
  t.name = it.name;
  t.introduction = it.description;
  t.type = ProdutItem::getType(it.category_id);
  t.design = it.maker_name;
  t.maker_id = it.maker_id;
  t.make_date = it.make_date;
  // Integer division drops the rest: duration 1250 of 2000 reads "12/20", and anything from 0 to
  // 99 reads "0".
  t.timeout = std::to_string(it.duration / 100) + "/" + std::to_string(it.max_duration / 100);
  t.price = std::to_string(it.gold) + "金 " + std::to_string(it.money) + "铜";
  t.grade = std::to_string(it.level_required);
  t.property = it.getProperty();
  return t;
}

ItemData BuildItemData(const ProdutItemPtr& it) {
  ItemData d;
  // No record gives a default entry with id 0 and no proItem.
  if (!it) return d;
  d.id = it->item_id;
  d.num = it->amount;
  d.maxSum = 10000;
  d.repeatable = it->amount > 1;
  // May still be null when the picture is not loaded; proItem lets a cell wait for it.
  d.sprite = it->sp;
  d.duration = it->duration;
  d.proItem = it;
  d.tooltip = BuildTooltipData(*it);
  return d;
}

ItemData BuildSaleItemData(const ProdutItemPtr& it) {
  ItemData d = BuildItemData(it);
  // The default entry goes back as it is, before the record is dereferenced below.
  if (!it) return d;
  d.repeatable = false;
  d.maxSum = 0;
  d.duration = 0;
  d.tooltip.price = std::to_string(it->price_gold) + "金 " + std::to_string(it->price_money) + "铜";
  d.tooltip.make_date.clear();
  return d;
}

}  // namespace lumivale::InventorySystem
