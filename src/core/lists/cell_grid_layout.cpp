/*
 * Pure arithmetic from the layout's fields: the same padded cell step places the cells and turns a
 * scroll offset back into a row.
 */
#include "core/lists/cell_grid_layout.h"

#include <algorithm>
#include <cmath>

namespace lumivale {

glm::vec2 CellGridLayout::cellPosition(int index) const {
  if (direction == Direction::Horizontal) return {static_cast<float>(index) * (itemWidth + itemPadding), 0};
  const int k = perRow();
  // Rows go down as negative y: with three cells a row and the default sizes, index 7 is column 1,
  // row 2, at (405, -70).
  return {static_cast<float>(index % k) * (itemWidth + itemPadding), -static_cast<float>(index / k) * (itemHeight + itemPadding)};
}

glm::vec2 CellGridLayout::contentSize(int cells, glm::vec2 current) const {
  if (direction == Direction::Horizontal) {
    const float n = static_cast<float>(std::max(cells, 0));
    return {n > 0 ? n * itemWidth + itemPadding * (n - 1) : 0, std::trunc(current.y)};
  }
  const float r = static_cast<float>(rows(cells));
  return {std::trunc(current.x), r > 0 ? itemHeight * r + itemPadding * (r - 1) : 0};
}

int CellGridLayout::firstVisibleRow(glm::vec2 p) const {
  // Horizontal content moves to negative x as it scrolls, hence the negated step. Vertically, an
  // offset of 80 with a step of 35 gives row 2.
  const float v = direction == Direction::Vertical ? p.y / (itemHeight + itemPadding) : p.x / -(itemWidth + itemPadding);
  // A list pulled past its top (an elastic overshoot) shows its first row.
  return std::max(0, static_cast<int>(std::floor(v)));
}

}  // namespace lumivale
