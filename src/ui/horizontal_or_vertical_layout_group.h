#pragma once
// Lines the children up along one axis, `spacing` apart. Along the other axis each child sits in
// the padded area by the alignment.
//
// Each child keeps its own size unless the group controls that size (`childControlWidth` /
// `childControlHeight`: the group sizes it from its minimum, preferred and flexible sizes); with
// `childForceExpandWidth` / `childForceExpandHeight` every child also takes a share of the room
// left over. Both are off by default: rows of fixed cells keep their cells' sizes.

#include "engine/game_object.h"
#include "ui/layout_group.h"

namespace lumivale::ui {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  void ArrangeVertical() override { SetChildrenAlongAxis(1, vertical_); }
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);
  uint64_t settingsDigest() const override;

 private:
  void GetChildSizes(const RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;
  const bool vertical_;
};

}  // namespace lumivale::ui
