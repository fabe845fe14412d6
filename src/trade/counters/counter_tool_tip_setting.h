#pragma once
// The tooltips of a counter's owner: a stock item's (CounterToolTipSetting, with the required level
// and the control that puts the item on the counter) and a good's on the counter
// (CounterToolTipSetting1, whose control takes it off again). Both hide with the bag's tooltips
// on a tap outside.

#include <glm/glm.hpp>

#include "engine/object.h"
#include "trade/sale_tool_tip.h"

namespace lumivale::InventorySystem {

class CounterToolTipSetting : public SaleToolTip {
 public:
  static inline engine::Ref<CounterToolTipSetting> Instance;
  void SetToolTip(const TooltipData& toolTipData, const ItemData& itemData) override;
  // Opens the price dialog for the item.
  void dress();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class CounterToolTipSetting1 : public SaleToolTip {
 public:
  static constexpr const char* kRefused = "移除失败,原因：";
  static inline engine::Ref<CounterToolTipSetting1> Instance;

  void SetToolTip(const TooltipData& toolTipData, const ItemData& itemData) override;
  // Shown where the panel's template put it.
  void Show(glm::vec2 screenPos) override;
  // Takes the good off the counter back into the stock list.
  void takeOff();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale::InventorySystem
