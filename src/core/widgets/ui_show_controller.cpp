/*
 * Finds the joystick once at start, then switches it by mode and passes the mode on to the host.
 */
#include "core/widgets/ui_show_controller.h"

#include "core/host/host_message.h"

namespace lumivale {

void UIShowController::Start() {
  if (engine::GameObject* controls = engine::GameObject::Find("personControllerDungeon"))
    joyObj = controls->FindChild("Joystick");
}

void UIShowController::showMicOrNot(int32_t isShow) {
  // Without a joystick the host is still told.
  if (engine::GameObject* joystick = joyObj.get()) joystick->SetActive(isShow == 0);
  // HostMessage makes the call on Android only.
  HostMessage::controlRoomUIShow(isShow);
}

}  // namespace lumivale
