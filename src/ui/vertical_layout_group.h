#pragma once
// Stacks its children from top to bottom (see HorizontalOrVerticalLayoutGroup).

#include "ui/horizontal_or_vertical_layout_group.h"

namespace lumivale::ui {

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace lumivale::ui
