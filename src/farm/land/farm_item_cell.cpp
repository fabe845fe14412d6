/*
 * Fills the parts that farm list cells have in common; label, image and toggle are each optional,
 * and a missing one is skipped.
 */
#include "farm/land/farm_item_cell.h"

#include "farm/land/farm_data_manager.h"
#include "ui/toggle.h"
#include "ui/toggle_group.h"

namespace lumivale::InventorySystem {

std::shared_ptr<ui::Sprite> FarmCellLook::show(const std::string& name, const std::string& picture,
                                               const engine::Ref<ui::Text>& nameText, const engine::Ref<ui::Image>& image) {
  if (ui::Text* t = nameText.get()) t->setText(name);
  auto sprite = FarmDataManager::getSpByName(picture);
  // Assigned even when no picture was found, so a cell never keeps the picture of an earlier
  // entry.
  if (ui::Image* i = image.get()) i->sprite = sprite;
  return sprite;
}

void FarmCellLook::showAmount(int32_t amount, const engine::Ref<ui::Text>& numText) {
  if (amount <= 0) return;
  if (ui::Text* n = numText.get()) {
    n->gameObject().SetActive(true);
    n->setText(std::to_string(amount));
  }
}

void FarmCellLook::joinParentGroup(engine::GameObject& cell) {
  auto* toggle = cell.GetComponent<ui::Toggle>();
  engine::GameObject* parent = cell.parent();
  // Without a toggle or a parent the cell stays ungrouped, so it must already be under its parent
  // when this runs.
  if (!toggle || !parent) return;
  if (auto* group = parent->GetComponent<ui::ToggleGroup>()) toggle->setGroup(group);
}

}  // namespace lumivale::InventorySystem
