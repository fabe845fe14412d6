#pragma once
// The locker's tooltips: the take-out tooltip of a locker slot (StorageToolTipSetting1) and a
// second one with the same texts that the panel carries and nothing fills (StorageToolTipSetting);
// both are hidden with the bag's other tooltips.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "inventory/items/item_tooltip_panel.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class StorageToolTipSetting : public ItemTooltipPanel {
 public:
  static inline engine::Ref<StorageToolTipSetting> Instance;
  void SetToolTip(const TooltipData& toolTipData, const ItemData& itemData) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class StorageToolTipSetting1 : public ItemTooltipPanel {
 public:
  static constexpr const char* kTakeOffFailed = "下架失败!";
  static inline engine::Ref<StorageToolTipSetting1> Instance;

  engine::Ref<ui::Text> makeDate;
  engine::Ref<ui::RectTransform> canvas;

  void SetToolTip(const TooltipData& toolTipData, const ItemData& itemData) override;
  // Shown where the panel's template put it, in front of its siblings.
  void Show(glm::vec2 screenPos) override;
  // Takes the item out of the locker into the bag.
  void takeOff();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale::InventorySystem
