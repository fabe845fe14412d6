#pragma once
// Hides the on-screen joystick and asks the host to hide its room interface while a panel or game
// is open, and shows both again when it closes. Sits on panel openers and on the bottom bar.

#include <cstdint>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"

namespace lumivale {

class UIShowController : public engine::Behaviour {
 public:
  // The joystick: the child "Joystick" of "personControllerDungeon" when the controller starts.
  engine::Ref<engine::GameObject> joyObj;

  // 1 when a panel opens, 0 when it closes (other modes pass through to the host): the joystick
  // shows only for 0; on Android the host's controlRoomUIShow gets the mode.
  void showMicOrNot(int32_t isShow);

 protected:
  void Start() override;
};

}  // namespace lumivale
