#pragma once
// The layout of a bubble picture around its text: the group's inner margins are set from the
// text's preferred size so that the text fills the fraction 1 - start - stop of the bubble in each
// direction; then it lays out as a plain horizontal group.

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "ui/horizontal_or_vertical_layout_group.h"

namespace lumivale::TallmastTools::UI {

class RatioLayoutFitter : public ui::HorizontalOrVerticalLayoutGroup {
 public:
  RatioLayoutFitter() : HorizontalOrVerticalLayoutGroup(false) {}
  glm::vec2 startPad{0.1f, 0.1f};
  glm::vec2 stopPad{0.1f, 0.1f};
  engine::Ref<engine::GameObject> childToFit;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  // The margins for a text of that preferred size (each cut towards zero).
  static ui::RectOffset Margins(glm::vec2 preferred, glm::vec2 startPad, glm::vec2 stopPad);

 private:
  void fit();
};

}  // namespace lumivale::TallmastTools::UI
