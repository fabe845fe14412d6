/*
 * Update gathers drags and pinches into x (yaw), y (pitch) and distance, and LateUpdate turns
 * these into a position around the followed object. Start takes the first angles from the object's
 * own rotation.
 */
#include "scene/cameras/move.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/transform.h"
#include "scene/cameras/move1.h"
#include "scene/walking/room_editor_slots.h"

namespace lumivale {

using engine::Input;

void Move::Start() {
  const glm::vec3 e = transform().eulerAngles();
  x = e.y;
  y = e.x;
}

void Move::Update() {
  if (RoomEditorSlots::slots().selecting()) return;
  if (oneTouchMoving()) {
    x += Input::GetAxis("Mouse X") * xSpeed * 0.02f;
    y -= Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
  }
  if (const int step = pinch.step(); step != 0)
    distance = std::clamp(distance - 0.5f * static_cast<float>(step), kMinDistance, kMaxDistance);
}

void Move::LateUpdate() {
  engine::GameObject* t = OrbitTarget(target, false);
  if (!t) return;
  // Kept for the next frame; as activity is not required, it stays followed even while inactive.
  target = t;
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  const glm::quat rotation = engine::Transform::Euler({y, x, 0});
  transform().setPosition(rotation * glm::vec3(0, 0, -distance) + t->transform().position());
}

}  // namespace lumivale
