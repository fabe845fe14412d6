#include "ui/rect_mask_2d.h"

#include "engine/game_object.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {

engine::Component* RectMask2D::CloneTo(engine::GameObject& target) const {
  RectTransform::Of(target);
  auto* copy = target.AddComponent<RectMask2D>();
  copy->setEnabled(enabled());
  return copy;
}

}  // namespace lumivale::ui
