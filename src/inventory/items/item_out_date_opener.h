#pragma once
// The opener of the expired-furniture notice: it only registers itself; the room loader waits for
// it and opens the notice through its popup opener.

#include "engine/component.h"
#include "engine/object.h"

namespace lumivale {

class ItemOutDateOpener : public engine::Behaviour {
 public:
  static inline engine::Ref<ItemOutDateOpener> Instance;

 protected:
  void Awake() override {
    if (!Instance.get()) Instance = this;
  }
};

}  // namespace lumivale
