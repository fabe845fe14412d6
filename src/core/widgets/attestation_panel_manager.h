#pragma once
// The attestation panel, not built yet: opening it tells the user so.

#include "engine/component.h"
#include "engine/object.h"

namespace lumivale {

class AttestationPanelManager : public engine::Behaviour {
 public:
  // The open panel; a later copy removes its own component.
  static inline engine::Ref<AttestationPanelManager> Instance;

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace lumivale
