/*
 * Blends the local scale between two fixed scales; an eased progress above 1 goes past toScale.
 */
#include "core/easing/easy_animation_enlarge_object.h"

#include "engine/game_object.h"
#include "engine/transform.h"

namespace lumivale::EsayAnimation {

bool EasyAnimation_Enlarge_Object::PrimitiveOperation_UpDate(float progress) {
  transform().setLocalScale(fromScale + (toScale - fromScale) * eased(progress));
  return true;
}

}  // namespace lumivale::EsayAnimation
