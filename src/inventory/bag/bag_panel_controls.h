#pragma once
// The bag panel's small controls: its controller (close, recharge, save), the money labels, the tap
// outside that hides every item tooltip, and the capacity dialog.

#include <string>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/object.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class InventoryBagController : public engine::Behaviour {
 public:
  static inline engine::Ref<InventoryBagController> Instance;
  void closePanel();
  void Recharge();
  void save();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class InventoryMoney : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> gold_text, money_text;

 protected:
  void LateUpdate() override;
};

class ClickTrigger : public engine::Behaviour {
 public:
  // The tooltip singletons hidden by a tap outside, in this order.
  static const std::vector<std::string>& TooltipNames();
  // What its ray test counts as inside: a box over the widget's rectangle, under the tag that tells
  // cells and tooltips apart. Every panel with one of those tooltips marks its cells and tooltips.
  static constexpr const char* kCellTag = "ItemPosition";
  static constexpr const char* kTooltipTag = "ToolTip";
  static void HitByTaps(engine::GameObject& go, const char* tag, glm::vec2 size);
  engine::Ref<engine::Camera> rayCamera;

 protected:
  void Awake() override;
  void Update() override;
};

class GridOpenTips : public engine::Behaviour {
 public:
  static inline engine::Ref<GridOpenTips> Instance;
  engine::Ref<ui::Text> gold_text;
  void setGoldText(const std::string& goldNum);
  void btn_open();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale::InventorySystem
