#pragma once
// The editor's switch between editing and moving the view: in view mode the camera pans and zooms
// and taps select nothing. It also knows whether the furniture picker is open, which likewise
// keeps taps off the room's objects.

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"

namespace lumivale {

class ScaleController : public engine::Behaviour {
 public:
  static inline engine::Ref<ScaleController> Instance;
  // View mode is on.
  static inline bool isScaling = false;
  // The furniture picker is open.
  static inline bool isOpenUI = false;

  engine::Ref<engine::GameObject> scaleBtn, backBtn;

  // Into view mode: a selected object is let go first.
  void scale();
  void back();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale
