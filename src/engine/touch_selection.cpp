/*
 * Turns the primary pointer into selection and dragging. Each Update first drops a selected object
 * that is gone, then lets a press select and fix the drag plane, then moves the object while the
 * button is held. Press and drag both go through planePoint, so they measure against the same
 * stored plane. Select ends a running drag, so an object selected by other code moves only after a
 * fresh press on it.
 */
#include "engine/touch_selection.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/transform.h"

namespace lumivale::engine {

void TouchSelection::Awake() {
  // The first manager keeps the slot; OnDestroy clears it only for the manager that holds it.
  if (!Instance.get()) Instance = this;
}

void TouchSelection::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void TouchSelection::Select(GameObject* object) {
  selected_ = object;
  dragging_ = false;
}

void TouchSelection::Deselect(const GameObject& object) {
  if (IsSelected(object)) Select(nullptr);
}

void TouchSelection::DeselectAll() { Select(nullptr); }

bool TouchSelection::planePoint(glm::vec2 screen, glm::vec3& point) const {
  Camera* camera = Camera::main();
  if (!camera) return false;
  const Ray ray = camera->ScreenPointToRay(screen);
  const float facing = glm::dot(ray.direction, planeNormal_);
  // Near zero the ray runs along the plane, and the division below would give a huge or infinite
  // distance.
  if (std::abs(facing) < 1e-5f) return false;
  // A camera at height 10 over a plane at height 2, with facing -0.5, gives (2 - 10) / -0.5 = 16
  // along the ray.
  const float distance = glm::dot(planeOrigin_ - ray.origin, planeNormal_) / facing;
  if (distance < 0) return false;
  point = ray.GetPoint(distance);
  return true;
}

void TouchSelection::Update() {
  GameObject* current = selected_.get();
  if (!current || current->pendingDestroy()) {
    selected_.reset();
    dragging_ = false;
    current = nullptr;
  }
  if (Input::GetMouseButtonDown(0) && !Input::IsPrimaryPointerOverInterface()) {
    Camera* camera = Camera::main();
    RaycastHit hit;
    if (camera && Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit) && hit.gameObject()) {
      TouchSelectable* selectable = hit.gameObject()->GetComponentInParent<TouchSelectable>();
      GameObject* target = selectable ? &selectable->gameObject() : nullptr;
      if (target && !current) {
        selected_ = target;
        current = target;
      }
      // True right after selecting too, so one press can both select and start the drag.
      if (target && target == current) {
        Transform& t = target->transform();
        planeOrigin_ = t.position();
        glm::vec3 normal = selectable->alongWall ? t.forward() : glm::vec3(0, 1, 0);
        planeNormal_ = glm::length(normal) > 1e-5f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
        glm::vec3 grabbed;
        dragging_ = planePoint(Input::mousePosition(), grabbed);
        // Keeps the object from jumping to the pointer: with its origin at x = 5 and grabbed at 4,
        // the offset is 1, and a pointer at 7 puts it at 8.
        if (dragging_) grabOffset_ = planeOrigin_ - grabbed;
      }
    }
  }
  if (dragging_ && !Input::GetMouseButton(0)) dragging_ = false;
  if (!dragging_ || !current) return;
  glm::vec3 at;
  if (!planePoint(Input::mousePosition(), at)) return;
  glm::vec3 to = at + grabOffset_;
  // Across the floor the height stays; a wall piece keeps to its wall's plane by construction.
  if (planeNormal_ == glm::vec3(0, 1, 0)) to.y = current->transform().position().y;
  current->transform().setPosition(to);
}

}  // namespace lumivale::engine
