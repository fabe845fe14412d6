#pragma once
// The follow camera on the main camera: orbits the own avatar (the active object tagged "Player")
// at a distance and height, turned by a one-finger drag and zoomed by a two-finger pinch. It
// places itself late in the frame, after the avatar moved.

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "scene/cameras/touch_camera.h"

namespace lumivale {

class Move1 : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> target;
  float distance = 6;
  float ydistance = 1.5f;
  float xSpeed = 250;
  float ySpeed = 120;
  float yMinLimit = 10;
  float yMaxLimit = 90;
  float xMinLimit = 0;
  float xMaxLimit = 0;
  float minDistance = 3;
  float maxDistance = 10;
  float x = 0;
  float y = 0;
  PinchTracker pinch;  // oldPosition1, oldPosition2

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
};

// The object the scene's orbit cameras follow: the target when it is alive and (if asked) active,
// else the active object tagged "Player", else the room editor's selected object when it is active.
engine::GameObject* OrbitTarget(const engine::Ref<engine::GameObject>& target, bool requireActive);

}  // namespace lumivale
