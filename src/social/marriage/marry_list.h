#pragma once
// The recycled list of the marriage panels: rows laid out in one direction at a fixed pitch, only
// those of a window of indices made, the window found from where the content is scrolled.

#include <glm/glm.hpp>

namespace lumivale {

enum class Direction { Horizontal = 0, Vertical = 1 };

struct RecycledLayout {
  Direction direction = Direction::Vertical;
  float itemPadding = 5;
  float itemWidth = 400;
  float itemHeight = 30;
  int itemShowCount = 9;

  // The first index of the window for the content's anchored position.
  int GetCurIndex(glm::vec2 contentAnchored) const;
  // A row's place in the content's local space.
  glm::vec2 GetPositionByIndex(int i) const;
  // The content's size for n rows; the other side keeps `kept` (cut to a whole number).
  glm::vec2 ContentSize(int n, glm::vec2 kept) const;
};

}  // namespace lumivale
