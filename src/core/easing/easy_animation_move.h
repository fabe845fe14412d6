#pragma once
// Moves an object by `vector_To` from where it stands when a pass begins (or back there with
// `isInversion`). The position is not restored: a stopped move stays where it stopped, and the
// next run moves on from there.

#include "core/easing/esay_animation_template_method.h"

namespace lumivale::EsayAnimation {

class EasyAnimation_Move : public EsayAnimationTemplateMethod {
 public:
  glm::vec3 vector_To{0.0f};
  bool isInversion = false;
  glm::vec3 nowPos{0.0f};

  void PrimitiveOperation_Start() override;
  bool PrimitiveOperation_UpDate(float progress) override;
  void Rese() override {}
};

}  // namespace lumivale::EsayAnimation
