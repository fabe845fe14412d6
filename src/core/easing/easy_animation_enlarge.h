#pragma once
// Grows an interface rectangle from nothing to the scale it had when first shown.

#include "core/easing/esay_animation_template_method.h"
#include "ui/rect_transform.h"

namespace lumivale::EsayAnimation {

class EasyAnimation_Enlarge : public EsayAnimationTemplateMethod {
 public:
  engine::Ref<ui::RectTransform> rectTransform;
  glm::vec3 rectSize{1.0f};

  void Easy_Animation_Awake() override;
  void PrimitiveOperation_Start() override { makeDrive(); }
  bool PrimitiveOperation_UpDate(float progress) override;
};

}  // namespace lumivale::EsayAnimation
