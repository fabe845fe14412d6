#pragma once
// Where the cells of a scrolled list of goods stand: `cellsPerRow` cells to a row from the top-left
// corner of the content downwards (a vertical list), or one row from left to right (a horizontal
// one), each cell `itemWidth` by `itemHeight` with `itemPadding` between them; the content's size
// for a number of cells and the first row in view for the content's scroll offset.

#include <glm/glm.hpp>

namespace lumivale {

struct CellGridLayout {
  enum class Direction { Horizontal = 0, Vertical = 1 };

  Direction direction = Direction::Vertical;
  int cellsPerRow = 1;
  float itemPadding = 5;
  float itemWidth = 400;
  float itemHeight = 30;
  int itemShowCount = 9;

  // A partly filled last row counts, and no cells take no room: a whole-number division gave a
  // negative height for fewer cells than a row and left the last goods out of reach.
  static int rowsOf(int cells, int perRow) { return cells <= 0 ? 0 : (cells + perRow - 1) / perRow; }
  int rows(int cells) const { return rowsOf(cells, perRow()); }
  // Cells a row of the layout (1 for a horizontal list, whose cells stand one after the other).
  int perRow() const { return direction == Direction::Vertical && cellsPerRow > 1 ? cellsPerRow : 1; }
  glm::vec2 cellPosition(int index) const;
  // The content's size for `cells` cells; the other axis keeps `current`, cut to a whole number.
  glm::vec2 contentSize(int cells, glm::vec2 current) const;
  // The first row (a horizontal list: column) in view for a content position; never below 0.
  int firstVisibleRow(glm::vec2 contentPosition) const;
  // The first cell of that row.
  int firstVisibleCell(glm::vec2 contentPosition) const { return firstVisibleRow(contentPosition) * perRow(); }
};

}  // namespace lumivale
