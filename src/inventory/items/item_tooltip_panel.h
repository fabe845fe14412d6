#pragma once
// What the item tooltips of the bag share: the panel shown next to the tapped cell, the design's
// name underlined as a link to the designer's profile, and the pictures of a suit's parts.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "inventory/items/item_data.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class ItemTooltipPanel : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> toolTip, clothset_panel, decription_panel;
  engine::Ref<ui::Text> title, type, design, timeout, price, property, describe, text_bind;
  std::vector<engine::Ref<ui::Image>> itemImgDic;
  int32_t make_id = 0;
  ItemData itemData;
  std::vector<ProdutItemPtr> clothsetItems;

  // Places the panel at an anchored position of its canvas and shows it.
  virtual void Show(glm::vec2 screenPos);
  void Hide();
  glm::vec2 size() const;
  virtual void SetToolTip(const TooltipData& toolTipData, const ItemData& data) = 0;
  // The designer's profile, shown by the host.
  void viewInfo();
  // The parts of a suit, from its custom_def (an unreadable text: none).
  static std::vector<ProdutItemPtr> suitParts(const std::string& customDef);
  // Enters the panel singleton `Panel::Instance` in the bag's tooltip slots under `name` (at boot:
  // the slot answers for whichever panel is open, and that none is while the bag is closed).
  template <class Panel>
  static void RegisterSlot(const char* name) {
    registerSlot(name, [] { return static_cast<ItemTooltipPanel*>(Panel::Instance.get()); });
  }

 protected:
  // The design's name, underlined when its text carries the underline, and the designer's id.
  void setDesign(const TooltipData& data);
  // A suit shows its parts' pictures (the slots beyond the parts go transparent); anything else
  // its description.
  void showPartsOrDescription(const ProdutItem* item, const TooltipData& data);

 private:
  static void registerSlot(const char* name, ItemTooltipPanel* (*instance)());
  engine::Task setClothSprite(ProdutItemPtr item, size_t i);
};

// The bag's tooltip slots of the inventory's own panels (the bag item's, the worn item's and another
// player's outfit's), filled at boot.
void RegisterTooltipSlots();

// Texts and objects of a panel template that may be left out.
void putText(const engine::Ref<ui::Text>& text, const std::string& value);
void showObject(const engine::Ref<engine::GameObject>& object, bool on);
void showObject(const engine::Ref<ui::Text>& text, bool on);
// "yyyy-MM-dd" of a date the server writes as "yyyy-MM-dd ..." (or the empty text).
std::string dayOf(const std::string& date);
// Puts an item on (or takes it off) the preview avatar and the avatar in the scene, where they exist.
void itemToAvatars(const ProdutItem& item, bool add);

}  // namespace lumivale::InventorySystem
