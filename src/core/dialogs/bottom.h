#pragma once
// The bottom menu bar: panels hide and show it around themselves through its `Instance`.

#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"

namespace lumivale {

class Bottom : public engine::Behaviour {
 public:
  // The first bar; a later copy removes its own component.
  static inline engine::Ref<Bottom> Instance;

  // UIShowController::showMicOrNot on the bar's controller; nothing without a bar or controller.
  static void showMicOrNot(int32_t mode);
  // The same through a room object's opener: its own controller when it has one, else the bar's.
  static void showMicOrNot(int32_t mode, engine::Behaviour* opener);

 protected:
  void Awake() override;
};

}  // namespace lumivale
