#include "core/easing/easy_animation_enlarge_object.h"

#include "engine/game_object.h"
#include "engine/transform.h"

namespace lumivale::EsayAnimation {

bool EasyAnimation_Enlarge_Object::PrimitiveOperation_UpDate(float progress) {
  transform().setLocalScale(fromScale + (toScale - fromScale) * eased(progress));
  return true;
}

engine::Component* EasyAnimation_Enlarge_Object::CloneTo(engine::GameObject& target) const {
  auto* copy = target.AddComponent<EasyAnimation_Enlarge_Object>();
  copyAnimationTo(*copy);
  copy->fromScale = fromScale;
  copy->toScale = toScale;
  return copy;
}

}  // namespace lumivale::EsayAnimation
