/*
 * Holds the selected cell, places panels beside a point and refreshes the bag's texts.
 * InventoryView polls the user and the grid on each pass rather than being told of changes, so it
 * needs no call after a purchase or page turn. The three singletons claim their static Instance
 * when they start up and give it back on destruction.
 */
#include "inventory/bag/inventory_manager.h"

#include "core/dialogs/single_instance.h"
#include "core/state/user.h"
#include "engine/game_object.h"
#include "inventory/bag/item.h"
#include "inventory/bag/item_grid.h"

namespace lumivale::InventorySystem {

// Y grows upward here: rawPos (100, 50) with size (40, 20) gives (120, 60) for RightTop and (120,
// 40) for RightBottom.
glm::vec2 InventoryManager::GetPositionByRoughEdge(glm::vec2 rawPos, glm::vec2 size, RoughEdge edge) {
  const float w = size.x / 2, h = size.y / 2;
  switch (edge) {
    case RoughEdge::LeftTop: return {rawPos.x - w, rawPos.y + h};
    case RoughEdge::RightTop: return {rawPos.x + w, rawPos.y + h};
    case RoughEdge::LeftBottom: return {rawPos.x - w, rawPos.y - h};
    default: return {rawPos.x + w, rawPos.y - h};
  }
}

Item* InventoryManager::SeletedItem() const { return selectedItem.get(); }
void InventoryManager::SeletedItem(Item* item) { selectedItem = item; }
void ItemBackground::setItem(Item* cell) { item = cell; }

void InventoryManager::Awake() { ClaimSingleInstance(Instance, this); }
void InventoryManager::OnDestroy() {
  // Only the current holder empties the slot; a duplicate being destroyed must not cut off the one
  // in use.
  if (Instance.get() == this) Instance = nullptr;
}

void InventoryView::Awake() { ClaimSingleInstance(Instance, this); }
void InventoryView::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void InventoryView::LateUpdate() {
  const auto put = [](const engine::Ref<ui::Text>& t, int v) {
    if (ui::Text* text = t.get()) text->setText(std::to_string(v));
  };
  // Without a user, or below without a grid, the texts keep their last values.
  if (const auto& user = User::instance) {
    put(goldSum, user->gold);
    put(MoneySum, user->money);
  }
  if (ItemGrid* grid = ItemGrid::Instance.get()) {
    put(currentPage, grid->CurrntPage());
    put(pageSum, grid->GetPageSum());
    put(currentNum, grid->GetCurrentNum());
    put(maxNum, grid->GetCurrentMaxNum());
  }
}

void ItemBackground::Start() {
  // A cell already given through setItem wins over the search in the children.
  if (!item.get()) {
    std::vector<Item*> cells;
    gameObject().GetComponentsInChildren<Item>(cells, true);
    if (!cells.empty()) item = cells.front();
  }
  if (!target.get()) target = gameObject().GetComponent<ui::Image>();
}

void ItemBackground::Update() {
  if (Item* cell = item.get())
    if (cell->itemType == ItemType::Bag) itemLevel = cell->quality;
}

void ColorManager::Start() { ClaimSingleInstance(Instance, this); }
void ColorManager::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

}  // namespace lumivale::InventorySystem
