#include "core/easing/easy_animation_enlarge.h"

#include "engine/game_object.h"
#include "engine/transform.h"

namespace lumivale::EsayAnimation {

void EasyAnimation_Enlarge::Easy_Animation_Awake() {
  rectTransform = gameObject().GetComponent<ui::RectTransform>();
  rectSize = transform().localScale();
}

bool EasyAnimation_Enlarge::PrimitiveOperation_UpDate(float progress) {
  // Interface rectangles only; on anything else there is nothing to grow.
  if (ui::RectTransform* rt = rectTransform.get()) rt->transform().setLocalScale(rectSize * eased(progress));
  return true;
}

}  // namespace lumivale::EsayAnimation
