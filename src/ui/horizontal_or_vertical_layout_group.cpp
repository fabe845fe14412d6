/*
 * Measures and places children in a row or a column with one set of code for both axes. For an
 * axis, the calculating step stores the total minimum, preferred and flexible sizes, and the
 * placing step reads them back to share out the room, so it must come second. Both get each
 * child's sizes from the same helper, which keeps the totals and the placement in agreement.
 */
#include "ui/horizontal_or_vertical_layout_group.h"

#include <algorithm>

#include "ui/layout_utility.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {

uint64_t HorizontalOrVerticalLayoutGroup::settingsDigest() const {
  // The four switches are packed into bits 0 to 3, so each combination gives its own number:
  // controlled width with expanded height is 1 + 8 = 9.
  return DigestBuilder(baseDigest())
      .add(spacing)
      .add(int(childControlWidth) | int(childControlHeight) << 1 | int(childForceExpandWidth) << 2 |
           int(childForceExpandHeight) << 3)
      .value();
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, vertical_);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInputVertical() {
  LayoutGroup::CalculateLayoutInputVertical();
  CalcAlongAxis(1, vertical_);
}

void HorizontalOrVerticalLayoutGroup::SetLayoutHorizontal() {
  CollectChildren();
  SetChildrenAlongAxis(0, vertical_);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, float& min, float& preferred,
                                                    float& flexible) const {
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  // An uncontrolled child reports its present size as both minimum and preferred, so it can't
  // shrink. Forced expansion still applies to it below: its cell grows, but the child doesn't.
  if (!control) {
    min = child.size()[axis];
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child.gameObject(), axis);
    preferred = LayoutUtility::GetPreferredSize(child.gameObject(), axis);
    flexible = LayoutUtility::GetFlexibleSize(child.gameObject(), axis);
  }
  if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // Across the line the group is as big as its biggest child; along it, the sum.
  const bool across = isVertical != (axis == 1);
  // Children of 100 and 50 with spacing 10 and a combined padding of 20 total 20 + 110 + 60 - 10 =
  // 180 along the line, and 100 + 20 = 120 across it.
  for (RectTransform* child : rectChildren()) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, min, preferred, flexible);
    if (across) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  // Each child added a spacing, one more than there are gaps. Without children none was added, so
  // none may be taken off.
  if (!across && !rectChildren().empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const float size = rect().size()[axis];
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const float alignment = GetAlignmentOnAxis(axis);
  // True for the width of a column and for the height of a row.
  const bool across = isVertical != (axis == 1);
  const float innerSize = size - (axis == 0 ? padding.horizontal() : padding.vertical());

  if (across) {
    for (RectTransform* child : rectChildren()) {
      float min, preferred, flexible;
      GetChildSizes(*child, axis, min, preferred, flexible);
      // A flexible child fills the inner size, another stops at its preferred size, and neither
      // goes below its minimum. For an inner size of 200, minimum 50 and preferred 120, the result
      // is 120, or 200 if flexible. The inner max keeps the clamp's upper bound from falling below
      // its lower one.
      const float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
      const float start = GetStartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        const float offsetInCell = (required - child->size()[axis]) * alignment;
        SetChildAlongAxis(*child, axis, start + offsetInCell);
      }
    }
    return;
  }

  float pos = axis == 0 ? padding.left : padding.top;
  float flexibleMultiplier = 0;
  // Both sizes include the padding, so the difference is purely spare room. With 400 against a
  // preferred 300 and a flexible total of 2, each flexible unit gains 50. If nothing is flexible,
  // the block is aligned as a whole instead.
  const float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0) {
    if (GetTotalFlexibleSize(axis) == 0)
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - (axis == 0 ? padding.horizontal() : padding.vertical()));
    else
      flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
  }
  // Too little room: children shrink from their preferred towards their minimum sizes.
  float minMaxLerp = 0;
  // Equal totals would divide by zero. With totals of 100 and 300 in a size of 200 the factor is
  // 0.5, so a child of minimum 40 and preferred 120 gets 80. Below the total minimum it stays 0
  // and the children overrun the group.
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    minMaxLerp = std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)), 0.0f, 1.0f);
  for (RectTransform* child : rectChildren()) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, min, preferred, flexible);
    float childSize = min + (preferred - min) * minMaxLerp;
    childSize += flexible * flexibleMultiplier;
    if (control) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      const float offsetInCell = (childSize - child->size()[axis]) * alignment;
      SetChildAlongAxis(*child, axis, pos + offsetInCell);
    }
    // Advances by the cell, not by the child's own size, which may differ when the group doesn't
    // control it.
    pos += childSize + spacing;
  }
}

}  // namespace lumivale::ui
