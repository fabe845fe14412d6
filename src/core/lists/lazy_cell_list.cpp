/*
 * Makes the cells of a scrolled list when they first come into view and keeps them until clear.
 * The show method sets the count and content size, then fills the visible range; fillVisible can
 * be repeated after scrolling, since filled slots are skipped. Handles are stored by cell index,
 * and a second list records which indexes were made.
 */
#include "core/lists/lazy_cell_list.h"

#include <algorithm>

namespace lumivale {

void LazyCellList::show(int count) {
  _itemTotalCount = std::max(count, 0);
  // The slots grow but do not shrink, and cells already made stay in place when show is called
  // again without clear.
  if (cells_.size() < static_cast<size_t>(_itemTotalCount)) cells_.resize(static_cast<size_t>(_itemTotalCount));
  UpdateContentSize();
  _index = -1;
  fillVisible();
}

void LazyCellList::UpdateContentSize() {
  if (ui::RectTransform* c = content.get()) c->setSizeDelta(layout.contentSize(_itemTotalCount, c->sizeDelta()));
}

void LazyCellList::applyDirection(ui::ScrollRect& scroll) const {
  scroll.horizontal = layout.direction == CellGridLayout::Direction::Horizontal;
  scroll.vertical = layout.direction == CellGridLayout::Direction::Vertical;
}

void LazyCellList::fillVisible() {
  ui::RectTransform* c = content.get();
  if (!c || _itemTotalCount <= 0) return;
  _index = layout.firstVisibleRow(c->anchoredPosition());
  const int first = _index * layout.perRow();
  // With three cells a row, row 2 in view, nine to show and 13 in total, cells 6 to 12 are
  // visited.
  const int last = std::min(first + layout.itemShowCount, _itemTotalCount);
  for (int i = first; i < last; ++i) {
    auto& slot = cells_[static_cast<size_t>(i)];
    // A slot whose maker returned null stays empty and is tried again on the next fill.
    if (slot.get() || !makeCell) continue;
    engine::GameObject* made = makeCell(i);
    if (!made) continue;
    ui::RectTransform::Of(*made).setAnchoredPosition(layout.cellPosition(i));
    slot = made;
    made_.push_back(i);
  }
}

void LazyCellList::clear() {
  // Goes through the made cells, newest first, instead of scanning all the slots.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    auto& slot = cells_[static_cast<size_t>(*it)];
    if (engine::GameObject* go = slot.get()) engine::GameObject::Destroy(go);
    slot.reset();
  }
  made_.clear();
  // Until the next list is shown there is nothing to make: a scroll step in between makes nothing.
  _itemTotalCount = 0;
  _index = -1;
}

// Null means an index out of range or a cell that has not been made yet.
engine::GameObject* LazyCellList::cell(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= cells_.size()) return nullptr;
  return cells_[static_cast<size_t>(index)].get();
}

}  // namespace lumivale
