#pragma once
// The tooltip of an item the user wears: its details, taking it off and repairing it when expired.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "inventory/item_data.h"
#include "ui/text.h"
#include "ui/toggle.h"

namespace lumivale::InventorySystem {

class ToolTipSetting2 : public engine::Behaviour {
 public:
  static inline engine::Ref<ToolTipSetting2> Instance;

  engine::Ref<engine::GameObject> toolTip, clearBtn, clothset_panel, decription_panel;
  engine::Ref<ui::Text> title, type, design, timeout, price, make_date, property, text_bind, describe;
  engine::Ref<ui::Toggle> bagToggle;
  int32_t make_id = 0;
  ItemData itemData;
  std::vector<ProdutItemPtr> clothsetItems;

  void Show(glm::vec2 screenPos);
  void Hide();
  void SetToolTip(const TooltipData& toolTipData, const ItemData& data);
  void takeOff();
  void clear();
  void viewInfo();
  glm::vec2 size() const;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale::InventorySystem
