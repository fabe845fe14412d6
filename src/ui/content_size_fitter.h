#pragma once
// Sizes its own rectangle to what its content asks for (the layout elements on its object: a
// text, a layout group), per axis: the minimum or the preferred size, or left alone. A chat bubble
// with a vertical group and a wrapping text grows with its lines.

#include "engine/component.h"
#include "ui/layout_interfaces.h"

namespace lumivale::ui {

class ContentSizeFitter final : public engine::Behaviour, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override { fit(0); }
  void SetLayoutVertical() override { fit(1); }
  void SetDirty();


 protected:
  void Awake() override;
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }
  void LateUpdate() override;

 private:
  void fit(int axis);
  FitMode seen_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace lumivale::ui
