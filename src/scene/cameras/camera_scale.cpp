/*
 * Each frame turns touches into camera changes: a one-finger drag slides this object along its own
 * right and up axes, and a pinch step zooms the main camera. Editor selection or a pointer over
 * the interface stops both.
 */
#include "scene/cameras/camera_scale.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "scene/walking/room_editor_slots.h"

namespace lumivale {

using engine::Input;

void CameraScale::Update() {
  auto& editor = RoomEditorSlots::slots();
  if (editor.scaleControllerExists && editor.scaleControllerExists() && !(editor.scaleMode && editor.scaleMode())) return;
  if (editor.selecting() || Input::IsPointerOverInterface()) return;
  if (firstTouchStartsOrMovesOverInterface()) return;
  const float dt = static_cast<float>(engine::Time::deltaTime());
  if (oneTouchMoving()) {
    x += Input::GetAxis("Mouse X") * xSpeed * 0.2f;
    y += Input::GetAxis("Mouse Y") * ySpeed * 0.2f;
    transform().Translate(transform().right() * -x * dt);
    // Cleared once applied, so a drag moves the camera by this frame's amount only.
    x = 0;
    transform().Translate(transform().up() * -y * dt);
    y = 0;
  }
  const int step = pinch.step();
  engine::Camera* cam = engine::Camera::main();
  if (step == 0 || !cam) return;
  // Stepped, then kept within the limits.
  const float s = static_cast<float>(step);
  // Spreading narrows the view: 60 becomes 59, while an orthographic size of 8 becomes 7.75.
  cam->fieldOfView = std::clamp(cam->fieldOfView - s, minDistance, maxDistance);
  cam->orthographicSize = std::clamp(cam->orthographicSize - scalSpeed * s, minOrthographicSize, maxOrthographicSize);
}

}  // namespace lumivale
