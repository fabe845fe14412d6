/*
 * Measures a grid of equal cells and places the children in it. The two input passes report the
 * room wanted, the horizontal layout pass sizes the children, and the arranging pass positions
 * them on both axes. With a flexible constraint the height wanted depends on the current width, so
 * the width must be settled before heights are calculated.
 */
#include "ui/grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/game_object.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {
namespace {

int ceilDiv(int a, int b) { return a / b + (a % b > 0 ? 1 : 0); }

// How many cells of `cell` plus `spacing` fit in `room`; at least one.
int fitting(float room, float cell, float spacing) {
  // Cells that take no room would divide by zero or turn the count negative, so INT_MAX stands for
  // no limit.
  if (cell + spacing <= 0) return INT_MAX;
  // One spacing is added to the room because n cells have only n - 1 gaps: 320 of room with cells
  // of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps a rounding error from losing a cell
  // that just fits.
  return std::max(1, int(std::floor((room + spacing + 0.001f) / (cell + spacing))));
}

}  // namespace

uint64_t GridLayoutGroup::settingsDigest() const {
  return DigestBuilder(baseDigest())
      .add(int(startCorner))
      .add(int(startAxis))
      .add(cellSize.x)
      .add(cellSize.y)
      .add(spacing.x)
      .add(spacing.y)
      .add(int(constraint))
      .add(constraintCount)
      .value();
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int n = int(rectChildren().size());
  int minColumns = 1, preferredColumns = 1;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = count();
  } else if (constraint == Constraint::FixedRowCount) {
    minColumns = preferredColumns = std::max(1, ceilDiv(n, count()));
  } else {
    // Prefers a block about as wide as it is high in cells: 10 children give a root of 3.16, so 4
    // columns. The minimum stays one column.
    preferredColumns = std::max(1, int(std::ceil(std::sqrt(float(n)))));
  }
  SetLayoutInputForAxis(padding.horizontal() + (cellSize.x + spacing.x) * float(minColumns) - spacing.x,
                        padding.horizontal() + (cellSize.x + spacing.x) * float(preferredColumns) - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  LayoutGroup::CalculateLayoutInputVertical();
  const int n = int(rectChildren().size());
  int rows = 1;
  if (constraint == Constraint::FixedColumnCount) {
    rows = ceilDiv(n, count());
  } else if (constraint == Constraint::FixedRowCount) {
    rows = count();
  } else {
    const int columns = fitting(rect().size().x - padding.horizontal(), cellSize.x, spacing.x);
    rows = columns == INT_MAX ? 1 : ceilDiv(n, columns);
  }
  // The last spacing is taken off since no gap follows the last row. A grid without children still
  // asks for one row.
  const float space = padding.vertical() + (cellSize.y + spacing.y) * float(std::max(rows, 1)) - spacing.y;
  SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
  // Sizes only; every position is set with the heights, once all sizes are known.
  CollectChildren();
  for (RectTransform* child : rectChildren()) {
    if (child->size().x != cellSize.x) child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, cellSize.x);
    if (child->size().y != cellSize.y) child->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, cellSize.y);
  }
}

void GridLayoutGroup::ArrangeVertical() {
  const int n = int(rectChildren().size());
  if (n == 0) return;
  const glm::vec2 size = rect().size();
  int columns = 1, rows = 1;
  if (constraint == Constraint::FixedColumnCount) {
    columns = count();
    if (n > columns) rows = ceilDiv(n, columns);
  } else if (constraint == Constraint::FixedRowCount) {
    rows = count();
    if (n > rows) columns = ceilDiv(n, rows);
  } else {
    columns = fitting(size.x - padding.horizontal(), cellSize.x, spacing.x);
    rows = fitting(size.y - padding.vertical(), cellSize.y, spacing.y);
  }
  // Relies on the values of Corner: the remainder says right, the quotient says lower, so
  // LowerLeft (2) gives 0 and 1.
  const int cornerX = int(startCorner) % 2;
  const int cornerY = int(startCorner) / 2;
  // The used counts describe the block that gets aligned, so a partly filled grid is aligned by
  // its real extent: 3 children where 4 columns and 2 rows fit use 3 by 1. The early return for no
  // children keeps the upper bounds of these clamps at 1 or more.
  int perLine, usedColumns, usedRows;
  if (startAxis == Axis::Horizontal) {
    perLine = columns;
    usedColumns = std::clamp(columns, 1, n);
    usedRows = std::clamp(rows, 1, ceilDiv(n, perLine));
  } else {
    perLine = rows;
    usedRows = std::clamp(rows, 1, n);
    usedColumns = std::clamp(columns, 1, ceilDiv(n, perLine));
  }
  const glm::vec2 required(float(usedColumns) * cellSize.x + float(usedColumns - 1) * spacing.x,
                           float(usedRows) * cellSize.y + float(usedRows - 1) * spacing.y);
  const glm::vec2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < n; ++i) {
    int x = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
    int y = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
    // Mirrors the index for a start at the right or the bottom. With 4 columns in use, child 5
    // filled by rows has x = 1 and y = 1, and from UpperRight x becomes 2.
    if (cornerX == 1) x = usedColumns - 1 - x;
    if (cornerY == 1) y = usedRows - 1 - y;
    RectTransform& child = *rectChildren()[size_t(i)];
    SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * float(x), cellSize.x);
    SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * float(y), cellSize.y);
  }
}

}  // namespace lumivale::ui
