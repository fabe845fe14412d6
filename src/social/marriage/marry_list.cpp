/*
 * Turns a scroll offset into a first row index, an index into a row's place, and a row count into
 * a content size, all from item size and padding.
 */
#include "social/marriage/marry_list.h"

#include <cmath>

namespace lumivale {

int RecycledLayout::GetCurIndex(glm::vec2 at) const {
  if (direction == Direction::Vertical) return static_cast<int>(std::floor(at.y / (itemHeight + itemPadding)));
  // Along this axis the offset runs negative as the index rises, hence the minus: at a pitch of
  // 405, x = -820 gives index 2.
  return static_cast<int>(std::floor(at.x / -(itemPadding + itemWidth)));
}

glm::vec2 RecycledLayout::GetPositionByIndex(int i) const {
  const float k = static_cast<float>(i);
  if (direction == Direction::Vertical) return {0, -k * (itemHeight + itemPadding)};
  return {k * (itemPadding + itemWidth), 0};
}

glm::vec2 RecycledLayout::ContentSize(int n, glm::vec2 kept) const {
  // No rows: no length (not minus one padding).
  const float k = static_cast<float>(n > 0 ? n : 0);
  const float gaps = n > 0 ? k - 1 : 0;
  if (direction == Direction::Vertical) return {std::trunc(kept.x), k * itemHeight + itemPadding * gaps};
  return {k * itemWidth + itemPadding * gaps, std::trunc(kept.y)};
}

}  // namespace lumivale
