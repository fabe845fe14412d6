#pragma once
// Turns an object by `incrementRotate` (Euler degrees) from the rotation it had when first shown.

#include "core/easing/esay_animation_template_method.h"

namespace lumivale::EsayAnimation {

class EasyAnimation_Rotate : public EsayAnimationTemplateMethod {
 public:
  glm::vec3 incrementRotate{0.0f};
  glm::vec3 lastRotation{0.0f};

  void Easy_Animation_Awake() override;
  void PrimitiveOperation_Start() override { makeDrive(); }
  bool PrimitiveOperation_UpDate(float progress) override;
  // Only the rotation comes back.
  void Rese() override;
};

}  // namespace lumivale::EsayAnimation
