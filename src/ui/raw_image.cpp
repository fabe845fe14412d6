#include "ui/raw_image.h"

#include "engine/game_object.h"

namespace lumivale::ui {

engine::Component* RawImage::CloneTo(engine::GameObject& target) const {
  auto* copy = target.AddComponent<RawImage>();
  copyGraphicTo(*copy);
  copy->texture = texture;
  copy->uvRect = uvRect;
  return copy;
}

}  // namespace lumivale::ui
