#pragma once
// Shrinks an interface rectangle from full size to nothing.

#include "core/easing/esay_animation_template_method.h"
#include "ui/rect_transform.h"

namespace lumivale::EsayAnimation {

class EasyAnimation_Zoom : public EsayAnimationTemplateMethod {
 public:
  engine::Ref<ui::RectTransform> rectTransform;

  void Easy_Animation_Awake() override;
  void PrimitiveOperation_Start() override { makeDrive(); }
  bool PrimitiveOperation_UpDate(float progress) override;
};

}  // namespace lumivale::EsayAnimation
