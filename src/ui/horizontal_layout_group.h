#pragma once
// Lines its active children up from left to right inside its padding, `spacing` apart, each at its
// own size; the row as a whole sits in the padded area by `childAlignment`. Children are placed
// late in every frame, or at once with `SetLayoutHorizontal`. `preferredWidth` is the width the
// row needs.

#include "engine/component.h"
#include "ui/text_anchor.h"

namespace lumivale::ui {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class HorizontalLayoutGroup final : public engine::Behaviour {
 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void SetLayoutHorizontal();
  float preferredWidth() const;


 protected:
  void Awake() override;
  void LateUpdate() override { SetLayoutHorizontal(); }
};

}  // namespace lumivale::ui
