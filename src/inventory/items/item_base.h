#pragma once
// The base of every item cell, and the component on a cell that says which tooltip panel its tap
// opens and at which corner of the touch point.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "inventory/items/item_data.h"
#include "ui/rect_transform.h"

namespace lumivale::InventorySystem {

class ItemBase : public engine::Behaviour {
 public:
  int32_t id = 0;
  std::string name;
  ItemType itemType = ItemType::Bag;
  ItemLevel quality = ItemLevel::None;
  bool repeatable = false;
  int32_t maxSum = 1;

  virtual void OnStart() {}
  virtual void SetItem(const ItemData& itemData) {
    id = itemData.id;
    repeatable = itemData.repeatable;
    maxSum = itemData.maxSum;
    name = itemData.tooltip.name;
    itemType = itemData.itemType;
    quality = itemData.level;
  }
  virtual void Clear() {
    id = 0;
    repeatable = false;
    maxSum = 1;
    name.clear();
    itemType = ItemType::Bag;
    quality = ItemLevel::None;
  }
  virtual ItemData ToItemData() const {
    ItemData d;
    d.id = id;
    d.repeatable = repeatable;
    d.maxSum = maxSum;
    d.itemType = itemType;
    d.level = quality;
    return d;
  }

 protected:
  void Start() override { OnStart(); }
};

class ToolTip : public engine::Behaviour {
 public:
  // The rectangle in which the touch point is measured.
  engine::Ref<ui::RectTransform> canvas;
  // 0 bag item, 2 worn item, 3 sell list item, 4 sell pack item, 5 an item only shown (the parts
  // of a mall product): its texts in the read-only tooltip.
  int32_t itemNum = 0;
  engine::Ref<engine::Camera> uiCamera;
  RoughEdge showPosition = RoughEdge::RightBottom;
  TooltipData displayData;
  ItemData itemData;
  bool enter = false;
  bool hided = true;
  glm::vec2 localPos{0, 0};
};

}  // namespace lumivale::InventorySystem
