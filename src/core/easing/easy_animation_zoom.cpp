/*
 * Scales an interface rectangle to one minus the eased progress on all axes, whatever its earlier
 * scale; without a RectTransform nothing changes.
 */
#include "core/easing/easy_animation_zoom.h"

#include "engine/game_object.h"
#include "engine/transform.h"

namespace lumivale::EsayAnimation {

void EasyAnimation_Zoom::Easy_Animation_Awake() { rectTransform = gameObject().GetComponent<ui::RectTransform>(); }

bool EasyAnimation_Zoom::PrimitiveOperation_UpDate(float progress) {
  if (ui::RectTransform* rt = rectTransform.get()) rt->transform().setLocalScale(glm::vec3(1 - eased(progress)));
  return true;
}

}  // namespace lumivale::EsayAnimation
