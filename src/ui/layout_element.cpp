#include "ui/layout_element.h"

#include "engine/game_object.h"
#include "ui/layout_rebuilder.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {

void LayoutElement::SetDirty() {
  if (auto* rt = gameObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

engine::Component* LayoutElement::CloneTo(engine::GameObject& target) const {
  auto* copy = target.AddComponent<LayoutElement>();
  copy->ignoreLayout_ = ignoreLayout_;
  for (int axis = 0; axis < 2; ++axis) {
    copy->min_[axis] = min_[axis];
    copy->preferred_[axis] = preferred_[axis];
    copy->flexible_[axis] = flexible_[axis];
  }
  copy->priority_ = priority_;
  copy->setEnabled(enabled());
  return copy;
}

}  // namespace lumivale::ui
