#pragma once
// The room editor's camera: in its scale mode a one-finger drag pans the camera and a pinch zooms
// the main camera (field of view and orthographic size).

#include "engine/component.h"
#include "scene/cameras/touch_camera.h"

namespace lumivale {

class CameraScale : public engine::Behaviour {
 public:
  float minDistance = 10;  // field of view limits, degrees
  float maxDistance = 90;
  float minOrthographicSize = 5;
  float maxOrthographicSize = 10;
  float xSpeed = 15;
  float ySpeed = 15;
  float scalSpeed = 0.25f;
  float x = 0;
  float y = 0;
  PinchTracker pinch;

 protected:
  void Update() override;
};

}  // namespace lumivale
