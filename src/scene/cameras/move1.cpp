/*
 * Update collects yaw (x), pitch (y) and distance from touches, and LateUpdate clamps the angles
 * and places and turns the camera from them. OrbitTarget chooses the object to circle and also
 * serves Move, which accepts an inactive target where this camera does not.
 */
#include "scene/cameras/move1.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/transform.h"
#include "scene/walking/room_editor_slots.h"

namespace lumivale {

using engine::Input;

engine::GameObject* OrbitTarget(const engine::Ref<engine::GameObject>& target, bool requireActive) {
  if (engine::GameObject* t = target.get(); t && (!requireActive || t->activeInHierarchy())) return t;
  if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) return player;
  auto& editor = RoomEditorSlots::slots();
  if (editor.selectedObject)
    if (engine::GameObject* selected = editor.selectedObject(); selected && selected->activeInHierarchy()) return selected;
  return nullptr;
}

void Move1::Start() {
  const glm::vec3 e = transform().eulerAngles();
  x = e.y;
  y = e.x;
}

void Move1::Update() {
  if (RoomEditorSlots::slots().selecting()) return;
  if (firstTouchStartsOrMovesOverInterface()) return;
  if (oneTouchMoving()) {
    x += Input::GetAxis("Mouse X") * xSpeed * 0.1f;
    y -= Input::GetAxis("Mouse Y") * ySpeed * 0.1f;
  }
  // Stepped, then kept within the limits.
  if (const int step = pinch.step(); step != 0)
    distance = std::clamp(distance - 0.25f * static_cast<float>(step), minDistance, maxDistance);
}

void Move1::LateUpdate() {
  engine::GameObject* t = OrbitTarget(target, true);
  if (!t) return;
  // Remembering the result spares the tag search while the object stays active.
  target = t;
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  // Both limits at 0 mean free yaw; without this test the clamp would pin x to 0.
  if (xMinLimit != 0 || xMaxLimit != 0) x = ClampAngle(x, xMinLimit, xMaxLimit);
  const glm::quat rotation = engine::Transform::Euler({y, x, 0});
  // The offset is rotated as a whole, so ydistance runs along the camera's own up axis, not the
  // world's.
  const glm::vec3 position = rotation * glm::vec3(0, ydistance, -distance) + t->transform().position();
  transform().setRotation(rotation);
  transform().setPosition(position);
}

}  // namespace lumivale
