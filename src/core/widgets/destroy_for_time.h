#pragma once
// core/widgets: small shared behaviours and interface pieces (timed destroys, picture loader,
// cursors, the microphone switch). They may include core/dialogs, core/host, core/web, ui and engine.
//
// Destroys its object a set time after it starts (effects that end by themselves).

#include "engine/component.h"

namespace lumivale {

class DestroyForTime : public engine::Behaviour {
 public:
  float time = 0;  // seconds of game time, set on the object

 protected:
  void Start() override;
};

}  // namespace lumivale
