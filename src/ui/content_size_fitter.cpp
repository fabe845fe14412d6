/*
 * Marks its rectangle for a layout rebuild when switched on or off or when a fit mode changes; the
 * rebuild calls back into fit() for each axis, which writes the measured size.
 */
#include "ui/content_size_fitter.h"

#include "engine/game_object.h"
#include "ui/layout_rebuilder.h"
#include "ui/layout_utility.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {

void ContentSizeFitter::Awake() { RectTransform::Of(gameObject()); }

void ContentSizeFitter::SetDirty() {
  if (auto* rt = gameObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void ContentSizeFitter::LateUpdate() {
  // The modes are public fields without setters, so a change is noticed by comparing them with
  // those fit() last applied.
  if (seen_[0] != horizontalFit || seen_[1] != verticalFit) SetDirty();
  LayoutRebuilder::RebuildPending();
}

void ContentSizeFitter::fit(int axis) {
  const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  // Recorded before the early return; otherwise a change to Unconstrained would mark the layout
  // again each frame.
  seen_[axis] = mode;
  if (mode == FitMode::Unconstrained) return;
  RectTransform& rt = RectTransform::Of(gameObject());
  const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(gameObject(), axis)
                                              : LayoutUtility::GetPreferredSize(gameObject(), axis);
  if (rt.size()[axis] != size)
    rt.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

}  // namespace lumivale::ui
