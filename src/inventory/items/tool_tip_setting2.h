#pragma once
// The tooltip of an item the user wears: its details, taking it off and repairing it when expired.

#include <cstdint>

#include "engine/object.h"
#include "inventory/items/item_tooltip_panel.h"
#include "ui/text.h"
#include "ui/toggle.h"

namespace lumivale::InventorySystem {

class ToolTipSetting2 : public ItemTooltipPanel {
 public:
  static inline engine::Ref<ToolTipSetting2> Instance;

  engine::Ref<engine::GameObject> clearBtn;
  engine::Ref<ui::Text> make_date;
  engine::Ref<ui::Toggle> bagToggle;

  void SetToolTip(const TooltipData& toolTipData, const ItemData& data) override;
  void takeOff();
  void clear();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale::InventorySystem
