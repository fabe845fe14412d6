#pragma once
// A graphic that shows a sprite.

#include <memory>

#include "ui/graphic.h"
#include "ui/sprite.h"

namespace lumivale::ui {

class Image final : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;

  // Sizes the rectangle to the sprite's pixels at the canvas's 100 pixels per unit.
  void SetNativeSize();

};

}  // namespace lumivale::ui
