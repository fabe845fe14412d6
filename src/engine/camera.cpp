/*
 * Maps points between world, viewport and screen space and keeps the list from which the main
 * camera is picked. Screen conversions are viewport conversions scaled by the pixel size, and both
 * directions share halfExtents, so they undo each other for points in front of the camera. A
 * camera can be found from its Awake until its OnDestroy, and the lookups check its state at the
 * time of the call.
 */
#include "engine/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/screen.h"

namespace lumivale::engine {
namespace {
// Cameras in creation order; each removes itself when destroyed.
std::vector<Camera*>& registry() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

void Camera::Awake() { registry().push_back(this); }
void Camera::OnDestroy() { std::erase(registry(), this); }

// A camera marked for destruction stays listed until OnDestroy; without the pendingDestroy test it
// could be picked ahead of its replacement.
Camera* Camera::main() {
  for (Camera* c : registry())
    if (!c->pendingDestroy() && c->isActiveAndEnabled() && c->gameObject().CompareTag(kMainCameraTag)) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : registry())
    if (!c->pendingDestroy() && c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

glm::vec3 Camera::position() const { return transform().position(); }
glm::quat Camera::rotation() const { return transform().rotation(); }
glm::vec3 Camera::forward() const { return transform().forward(); }

glm::vec2 Camera::halfExtents() const {
  // The clamp keeps the tangent positive and finite. A 60 degree view gives h = tan(30) = 0.577 at
  // distance 1.
  const float h = orthographic ? orthographicSize : std::tan(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)) * 0.5f);
  return {h * aspect(), h};
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
  const glm::vec3 local = glm::inverse(rotation()) * (world - position());
  const glm::vec2 half = halfExtents();
  // A point in the camera's own plane has no perspective image; it lies infinitely far aside.
  const float scale = orthographic ? 1.0f : (std::fabs(local.z) > 1e-6f ? local.z : 1e-6f);
  // With half (2, 1), a perspective point at local (2, 1, 4) gives ndc (0.25, 0.25) and so
  // viewport (0.625, 0.625, 4).
  const glm::vec2 ndc = glm::vec2(local.x, local.y) / (half * scale);
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, local.z};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
  const glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
  const glm::vec2 half = halfExtents();
  const float scale = orthographic ? 1.0f : viewport.z;
  const glm::vec3 local(ndc.x * half.x * scale, ndc.y * half.y * scale, viewport.z);
  return position() + rotation() * local;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  const glm::vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
  return ViewportToWorldPoint(
      {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z});
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
  // Distances along the ray count from the near plane, not from the camera. A perspective camera
  // needs a nonzero nearClipPlane: at zero the near point is the position itself and leaves no
  // direction.
  const glm::vec3 nearPoint = ScreenToWorldPoint({screen, nearClipPlane});
  if (orthographic) return Ray{nearPoint, forward()};
  return Ray{nearPoint, glm::normalize(nearPoint - position())};
}

}  // namespace lumivale::engine
