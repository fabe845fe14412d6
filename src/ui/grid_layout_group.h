#pragma once
// Lays its children out in cells of one size, `spacing` apart: filled from `startCorner` along
// `startAxis` (a row at a time for Horizontal, a column at a time for Vertical). The number of
// columns is fixed by `constraint` (FixedColumnCount), follows from a fixed number of rows
// (FixedRowCount), or is as many as fit the width (Flexible). The block of cells as a whole sits
// in the padded area by the alignment. Children are sized to the cell.

#include <glm/glm.hpp>

#include "ui/layout_group.h"

namespace lumivale::ui {

class GridLayoutGroup final : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  glm::vec2 cellSize{100, 100};
  glm::vec2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  // Columns or rows for a fixed constraint; at least 1.
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;


 protected:
  void ArrangeVertical() override;
  uint64_t settingsDigest() const override;

 private:
  int count() const { return constraintCount > 0 ? constraintCount : 1; }
};

}  // namespace lumivale::ui
