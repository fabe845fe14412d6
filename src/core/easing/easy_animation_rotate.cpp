/*
 * Adds an eased share of the increment to the starting angles, computed afresh on every update so
 * that steps do not accumulate.
 */
#include "core/easing/easy_animation_rotate.h"

#include "engine/game_object.h"
#include "engine/transform.h"

namespace lumivale::EsayAnimation {

// initRotation must be set before this runs.
void EasyAnimation_Rotate::Easy_Animation_Awake() { lastRotation = engine::Transform::ToEuler(initRotation); }

bool EasyAnimation_Rotate::PrimitiveOperation_UpDate(float progress) {
  transform().setLocalRotation(engine::Transform::Euler(lastRotation + incrementRotate * eased(progress)));
  return true;
}

void EasyAnimation_Rotate::Rese() { transform().setLocalRotation(initRotation); }

}  // namespace lumivale::EsayAnimation
