#pragma once
// The tap-to-select component of every object built in the room editor's scene: a press on the
// object selects it in the editor, unless the press is over the interface, the view is being
// moved, the furniture picker is open, or the object selected before is still held by the touch
// selection. It also puts the touch selection's mark on its object, so the piece can be dragged.

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/physics.h"

namespace lumivale {

class OnMouseCD : public engine::Behaviour, public engine::ColliderPointerHandler {
 public:
  static constexpr float kPlaneHeight = 0.01f;
  // The object tagged "Plane", found on first use.
  engine::Ref<engine::GameObject> plane;

  void OnMouseDown() override;

 protected:
  void Awake() override;
};

}  // namespace lumivale
