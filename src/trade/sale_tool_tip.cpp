/*
 * Fills the texts shared by the sale tooltips from one item's data, replacing those of the item
 * shown before.
 */
#include "trade/sale_tool_tip.h"

namespace lumivale::InventorySystem {

void SaleToolTip::fillTexts(const TooltipData& data, bool withLevel) {
  putText(title, data.name);
  putText(type, data.type);
  setDesign(data);
  putText(timeout, data.timeout);
  putText(price, data.price);
  if (withLevel) putText(level, data.grade);
  putText(property, data.property);
  putText(describe, data.introduction);
  // An empty date clears the text without going through dayOf.
  putText(txtDate, data.make_date.empty() ? std::string() : dayOf(data.make_date));
}

}  // namespace lumivale::InventorySystem
