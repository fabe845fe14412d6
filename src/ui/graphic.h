#pragma once
// Base of everything drawn on the canvas (texts, images, raw images). A graphic has a colour, a
// material, a renderer alpha (multiplied with the colour's alpha; what `CrossFadeAlpha` fades) and
// whether it catches taps. Taps are caught by the rectangle whatever the alpha: a fully
// transparent graphic still blocks what lies behind it.

#include <memory>

#include "engine/component.h"
#include "ui/color.h"
#include "ui/material.h"

namespace lumivale::ui {

class RectTransform;
class Sprite;

class Graphic : public engine::Behaviour {
 public:
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // The renderer alpha, 1 unless set or faded.
  float alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  // The alpha the graphic is drawn with: colour alpha × renderer alpha.
  float visibleAlpha() const { return color_.a * alpha_; }
  // Fades the renderer alpha to `target` over `duration` seconds of game time (real time when
  // `ignoreTimeScale`); a new fade replaces a running one, a duration of 0 or less sets it at once.
  void CrossFadeAlpha(float target, float duration, bool ignoreTimeScale);
  bool fading() const { return fade_.running; }

  std::shared_ptr<Material> material;
  bool raycastTarget = true;

  // What must be rebuilt before the graphic is drawn again: its layout, its geometry, its material.
  // Counted, so a change can be told from none.
  void SetLayoutDirty() { ++layoutDirty_; }
  void SetVerticesDirty() { ++verticesDirty_; }
  void SetMaterialDirty() { ++materialDirty_; }
  void SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
  }
  int layoutDirtyCount() const { return layoutDirty_; }
  int verticesDirtyCount() const { return verticesDirty_; }
  int materialDirtyCount() const { return materialDirty_; }

  RectTransform& rectTransform() const;
  // The picture a graphic of a kind the interface renderer does not know is drawn with, stretched
  // over its rectangle; none: its colour fills it.
  virtual std::shared_ptr<Sprite> drawnSprite() const { return nullptr; }

 protected:
  void Awake() override;
  // Steps a running fade; a graphic that is not fading sleeps, so a screen of still texts and
  // pictures costs the frame nothing.
  void LateUpdate() override;

 private:
  struct Fade {
    bool running = false;
    bool realTime = false;
    float from = 1, to = 1;
    double start = 0, duration = 0;
  };
  Color color_ = Color::White();
  float alpha_ = 1;
  Fade fade_;
  int layoutDirty_ = 0, verticesDirty_ = 0, materialDirty_ = 0;
};

}  // namespace lumivale::ui
