#include "ui/image.h"

#include "engine/game_object.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {

void Image::SetNativeSize() {
  if (!sprite) return;
  const float scale = 100.0f / sprite->pixelsPerUnit();
  rectTransform().setSizeDelta(sprite->rect().size() * scale);
}

}  // namespace lumivale::ui
