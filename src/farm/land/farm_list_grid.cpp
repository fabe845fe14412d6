/*
 * Lays out list cells by index along one axis and makes those still missing. The panel's records
 * come through recordCount and fillCell, while _itemTotalCount sets how far the content size and
 * the creation loop reach, so it must be set before UpdateContentSize and OnValueChanged are
 * called. Positions, content size and current index all rest on the same step of cell size plus
 * padding and have to change together.
 */
#include "farm/land/farm_list_grid.h"

#include <algorithm>
#include <cmath>

#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/scroll_rect.h"

namespace lumivale::InventorySystem {

void FarmListGrid::setUpScroll() {
  if (auto* scroll = gameObject().GetComponentInChildren<ui::ScrollRect>(true)) {
    scroll->horizontal = direction == Direction::Horizontal;
    scroll->vertical = direction == Direction::Vertical;
  }
}

glm::vec2 FarmListGrid::contentSizeFor(int count, glm::vec2 current) const {
  const int n = std::max(count, 0);
  // Padding lies only between cells: 3 rows of height 30 with padding 5 take 3 * 30 + 2 * 5 = 100.
  // Zero is handled apart, as the formula would give -5.
  const float along = n == 0 ? 0.0f
                             : static_cast<float>(n) * static_cast<float>(direction == Direction::Vertical ? itemHeight : itemWidth) +
                                   static_cast<float>(itemPadding) * static_cast<float>(n - 1);
  const float kept = std::trunc(direction == Direction::Vertical ? current.x : current.y);
  return direction == Direction::Vertical ? glm::vec2(kept, std::max(along, 0.0f)) : glm::vec2(std::max(along, 0.0f), kept);
}

void FarmListGrid::UpdateContentSize() {
  engine::GameObject* c = content.get();
  if (!c) return;
  auto& rect = ui::RectTransform::Of(*c);
  rect.setSizeDelta(contentSizeFor(_itemTotalCount, rect.sizeDelta()));
}

int FarmListGrid::GetCurIndex() const {
  engine::GameObject* c = content.get();
  if (!c) return 0;
  const glm::vec2 at = ui::RectTransform::Of(*c).anchoredPosition();
  // With a step of 35, an offset of 80 gives index 2. Floor makes an offset before the start
  // negative: -10 gives -1.
  if (direction == Direction::Vertical) return static_cast<int>(std::floor(at.y / static_cast<float>(itemHeight + itemPadding)));
  // Horizontal content moves towards negative x as the list advances, hence the negated step: -810
  // / -405 = 2.
  return static_cast<int>(std::floor(at.x / -static_cast<float>(itemPadding + itemWidth)));
}

glm::vec2 FarmListGrid::GetPositionByIndex(int i) const {
  if (direction == Direction::Vertical) return {0, -static_cast<float>(i) * static_cast<float>(itemHeight + itemPadding)};
  return {static_cast<float>(i) * static_cast<float>(itemPadding + itemWidth), 0};
}

void FarmListGrid::CreateOneItem(int i) {
  engine::GameObject* parent = content.get();
  if (i < 0 || i >= recordCount() || !parent) return;
  engine::GameObject* cell = ui::Prefabs::Instantiate(itemPrefab, parent);
  if (!cell) return;
  cell->setLayer(parent->layer());
  fillCell(*cell, i);
  auto& rect = ui::RectTransform::Of(*cell);
  // Anchors and pivot at the top left make the position count from the content's corner; y falls
  // as the index grows, so row 2 sits at -70.
  rect.setAnchors({0, 1}, {0, 1});
  rect.setPivot({0, 1});
  rect.setAnchoredPosition(GetPositionByIndex(i));
  // Cells may be made out of order; growing the list leaves empty handles for the indexes in
  // between, which OnValueChanged fills later.
  if (_itemList.size() <= static_cast<size_t>(i)) _itemList.resize(static_cast<size_t>(i) + 1);
  _itemList[static_cast<size_t>(i)] = cell;
}

void FarmListGrid::OnValueChanged(glm::vec2) {
  _index = GetCurIndex();
  for (int i = 0; i < _itemTotalCount; ++i)
    if (static_cast<size_t>(i) >= _itemList.size() || !_itemList[static_cast<size_t>(i)].get()) CreateOneItem(i);
}

void FarmListGrid::ClearCurrentItem() {
  for (auto it = _itemList.rbegin(); it != _itemList.rend(); ++it)
    if (engine::GameObject* cell = it->get()) engine::GameObject::Destroy(cell);
  _itemList.clear();
}

}  // namespace lumivale::InventorySystem
