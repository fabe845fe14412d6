#pragma once
// The bag's shared helpers: the selected cell and the tooltip placement (InventoryManager), the
// money and page texts (InventoryView), the cell background (ItemBackground) and the colours by
// quality (ColorList, ColorManager).

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "inventory/items/item_data.h"
#include "ui/color.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class Item;

class InventoryManager : public engine::Behaviour {
 public:
  static constexpr int MAXSHOWSUM = 35;
  static inline engine::Ref<InventoryManager> Instance;

  Item* SeletedItem() const;
  void SeletedItem(Item* item);
  // rawPos moved by half the panel's size toward the corner; unknown corners count as RightBottom.
  static glm::vec2 GetPositionByRoughEdge(glm::vec2 rawPos, glm::vec2 panelSize, RoughEdge edge);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<Item> selectedItem;
};

class InventoryView : public engine::Behaviour {
 public:
  static inline engine::Ref<InventoryView> Instance;
  engine::Ref<ui::Text> goldSum, MoneySum, inventoryVol, currentPage, pageSum, currentNum, maxNum;
  engine::Ref<ui::Image> playerPreview;

 protected:
  void Awake() override;
  // Each interface pass: the user's money and the bag grid's page and counts.
  void LateUpdate() override;
  void OnDestroy() override;
};

class ItemBackground : public engine::Behaviour {
 public:
  ItemLevel itemLevel = ItemLevel::None;
  engine::Ref<Item> item;
  engine::Ref<ui::Image> target;
  void setItem(Item* cell);
  void SetColor(ItemLevel) {}

 protected:
  void Start() override;
  void Update() override;
};

struct ColorList {
  ui::Color normal{0, 0, 0, 0};
  ui::Color white{1, 1, 1, 1};
  ui::Color green{0, 1, 0, 1};
  ui::Color blue{0, 0, 1, 1};
  ui::Color purple{1, 1, 1, 1};
  ui::Color orange{1, 1, 1, 1};
  ui::Color pink{1, 1, 1, 1};
  ui::Color Normal() const { return normal; }
  ui::Color White() const { return white; }
  ui::Color Green() const { return green; }
  ui::Color Blue() const { return blue; }
  ui::Color Purple() const { return purple; }
  ui::Color Orange() const { return orange; }
  ui::Color Pink() const { return pink; }
};

class ColorManager : public engine::Behaviour {
 public:
  static inline engine::Ref<ColorManager> Instance;
  ColorList colors;

 protected:
  void Start() override;
  void OnDestroy() override;
};

}  // namespace lumivale::InventorySystem
