#pragma once
// Lines its children up from left to right (see HorizontalOrVerticalLayoutGroup).

#include "ui/horizontal_or_vertical_layout_group.h"

namespace lumivale::ui {

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace lumivale::ui
