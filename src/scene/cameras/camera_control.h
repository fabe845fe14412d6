#pragma once
// Switches between the main camera (camera0) and the four extra cameras (camera1 to camera4; 3 and
// 4 are the bag view's picture cameras). It sits on the object tagged "CameraControl".

#include <array>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"

namespace lumivale {

class CameraControl : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> camera0, camera1, camera2, camera3, camera4;
  // Scene files name the camera objects; they are looked up when the component starts.
  std::array<std::string, 5> cameraNames;

  // 0: main on, extras off; 1: main off, extras on; 2: all on; 3: all off; anything else: nothing.
  void setActivityGameObject(int i);

 protected:
  void Start() override;

 private:
  void setExtras(bool on);
};

}  // namespace lumivale
