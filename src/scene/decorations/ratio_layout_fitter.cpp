/*
 * Derives a layout group's padding from its child's preferred size ahead of both layout input
 * passes, so that the margins grow in proportion to the content.
 */
#include "scene/decorations/ratio_layout_fitter.h"

#include <cmath>

#include "ui/layout_utility.h"

namespace lumivale::TallmastTools::UI {

ui::RectOffset RatioLayoutFitter::Margins(glm::vec2 preferred, glm::vec2 start, glm::vec2 stop) {
  const auto share = [](float size, float pad, float a, float b) {
    const float rest = 1 - a - b;
    // A template whose pads leave no room for the text gets no margins rather than infinite ones.
    if (rest <= 0) return 0.0f;
    // The bubble is size / rest long and each margin is its share of that. A size of 200 with both
    // pads at 0.25 leaves a rest of 0.5: each margin is 100, and the text fills 200 of 400.
    return std::trunc(size * pad / rest);
  };
  ui::RectOffset m;
  m.left = share(preferred.x, start.x, start.x, stop.x);
  m.right = share(preferred.x, stop.x, start.x, stop.x);
  m.top = share(preferred.y, start.y, start.y, stop.y);
  m.bottom = share(preferred.y, stop.y, start.y, stop.y);
  return m;
}

void RatioLayoutFitter::fit() {
  engine::GameObject* child = childToFit.get();
  if (!child) return;
  const glm::vec2 preferred(ui::LayoutUtility::GetPreferredSize(*child, 0), ui::LayoutUtility::GetPreferredSize(*child, 1));
  const ui::RectOffset m = Margins(preferred, startPad, stopPad);
  // Marking the layout dirty on every pass would keep requesting a new layout from within the
  // layout itself.
  if (!(m == padding)) {
    padding = m;
    SetDirty();
  }
}

void RatioLayoutFitter::CalculateLayoutInputHorizontal() {
  fit();
  HorizontalOrVerticalLayoutGroup::CalculateLayoutInputHorizontal();
}

void RatioLayoutFitter::CalculateLayoutInputVertical() {
  fit();
  HorizontalOrVerticalLayoutGroup::CalculateLayoutInputVertical();
}

}  // namespace lumivale::TallmastTools::UI
