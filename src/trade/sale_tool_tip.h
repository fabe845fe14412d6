#pragma once
// What the tooltips of goods put up in a room share (a counter's and a mannequin's): the item's
// name, kind, designer (a link to the designer's profile), wear, price, sex and description, and
// where the panel has them the required level and the make date ("yyyy-MM-dd").

#include "engine/object.h"
#include "inventory/items/item_tooltip_panel.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class SaleToolTip : public ItemTooltipPanel {
 public:
  engine::Ref<ui::Text> level, txtDate;
  // The rectangle a tap point is measured in.
  engine::Ref<ui::RectTransform> canvas;

 protected:
  // The texts of `data`; the level only `withLevel`, the make date only where the panel has one.
  void fillTexts(const TooltipData& data, bool withLevel);
};

}  // namespace lumivale::InventorySystem
