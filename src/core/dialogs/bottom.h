#pragma once
// The bottom menu bar: panels hide and show it around themselves through its `Instance`.

#include "engine/component.h"
#include "engine/object.h"

namespace lumivale {

class Bottom : public engine::Behaviour {
 public:
  // The first bar; a later copy removes its own component.
  static inline engine::Ref<Bottom> Instance;

 protected:
  void Awake() override;
};

}  // namespace lumivale
