#pragma once
// The older orbit camera: like Move1 farther out (3 to 18.5, from 15), slower, without height or
// yaw limits, and it places only its position, never its rotation.

#include "engine/component.h"
#include "engine/game_object.h"
#include "scene/cameras/touch_camera.h"

namespace lumivale {

class Move : public engine::Behaviour {
 public:
  static constexpr float kMinDistance = 3;
  static constexpr float kMaxDistance = 18.5f;

  engine::Ref<engine::GameObject> target;
  float distance = 15;
  float xSpeed = 250;
  float ySpeed = 120;
  float yMinLimit = 10;
  float yMaxLimit = 90;
  float x = 0;
  float y = 0;
  PinchTracker pinch;

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
};

}  // namespace lumivale
