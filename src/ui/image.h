#pragma once
// A graphic that shows a sprite (without one, its colour fills the rectangle):
//   Simple  the sprite stretched over the rectangle;
//   Sliced  the sprite's borders kept at their size (in canvas units: border pixels x 100 / the
//           sprite's pixels per unit, shrunk alike when the rectangle is smaller than both) and the
//           middle stretched; the centre left out unless `fillCenter`; a sprite without borders
//           draws as Simple;
//   Filled  the part `fillAmount` (0 .. 1) of the sprite shown: horizontally from the left or the
//           right (`fillOrigin` 0, 1), vertically from the bottom or the top (0, 1), or swept about
//           a corner (Radial90: origin 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right), the
//           middle of an edge (Radial180: 0 bottom, 1 left, 2 top, 3 right) or the centre
//           (Radial360: starting at 0 bottom, 1 right, 2 top, 3 left), clockwise unless not
//           `fillClockwise`. Angles are taken in the rectangle as if it were square.

#include <memory>

#include "ui/graphic.h"
#include "ui/sprite.h"

namespace lumivale::ui {

class Image final : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0 .. 1.
  void setFillAmount(float amount);

  // Sizes the rectangle to the sprite's pixels at the canvas's 100 pixels per unit.
  void SetNativeSize();

 private:
  float fillAmount_ = 1;
};

}  // namespace lumivale::ui
