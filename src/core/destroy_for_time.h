#pragma once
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
