#pragma once
// Scales any object from one scale to another.

#include "core/easing/esay_animation_template_method.h"

namespace lumivale::EsayAnimation {

class EasyAnimation_Enlarge_Object : public EsayAnimationTemplateMethod {
 public:
  glm::vec3 fromScale{0.0f};
  glm::vec3 toScale{1.0f};

  void PrimitiveOperation_Start() override { makeDrive(); }
  bool PrimitiveOperation_UpDate(float progress) override;
};

}  // namespace lumivale::EsayAnimation
