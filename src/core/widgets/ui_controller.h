#pragma once
// Hides its own object when it starts: panels laid out in a scene that show only when called.

#include "engine/component.h"

namespace lumivale {

class UIController : public engine::Behaviour {
 protected:
  void Start() override;
};

}  // namespace lumivale
