/*
 * Places the object at an offset from the position saved at the start, so updates do not add up.
 */
#include "core/easing/easy_animation_move.h"

#include "engine/game_object.h"
#include "engine/transform.h"

namespace lumivale::EsayAnimation {

void EasyAnimation_Move::PrimitiveOperation_Start() {
  makeDrive();
  nowPos = transform().localPosition();
}

bool EasyAnimation_Move::PrimitiveOperation_UpDate(float progress) {
  const float e = eased(progress);
  // Inverted, it starts at the full offset and ends at nowPos.
  transform().setLocalPosition(nowPos + vector_To * (isInversion ? 1 - e : e));
  return true;
}

}  // namespace lumivale::EsayAnimation
