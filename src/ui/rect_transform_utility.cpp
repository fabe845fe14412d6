/*
 * Finds where a screen point lands on a rectangle by intersecting a ray with the rectangle's
 * plane. World hit, local point and containment build on one another, and a miss in an earlier
 * step makes the later ones return false. Output arguments are therefore meaningful only after a
 * true result.
 */
#include "ui/rect_transform_utility.h"

#include <cmath>

#include "engine/transform.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                                              const engine::Camera* camera, glm::vec3& world) {
  const engine::Transform& t = rect.transform();
  const glm::vec3 normal = t.rotation() * glm::vec3(0, 0, 1);
  engine::Ray ray{glm::vec3(screen, 0.0f), glm::vec3(0, 0, 1)};
  if (camera) ray = camera->ScreenPointToRay(screen);
  // Near zero the ray runs along the plane, and dividing by it would give a useless distance.
  const float facing = glm::dot(ray.direction, normal);
  if (std::abs(facing) < 1e-6f) return false;
  // Signed distance in multiples of the ray direction. For an unrotated rectangle at z = -5 and no
  // camera it is -5, which is accepted; with a camera a negative value is a miss.
  const float along = glm::dot(t.position() - ray.origin, normal) / facing;
  // Behind the camera nothing is seen; an overlay is seen from both sides of z = 0.
  if (camera && along < 0) return false;
  world = ray.GetPoint(along);
  return std::isfinite(world.x) && std::isfinite(world.y) && std::isfinite(world.z);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                                              const engine::Camera* camera, glm::vec2& local) {
  glm::vec3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
  local = glm::vec2(rect.transform().InverseTransformPoint(world));
  return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screen,
                                                        const engine::Camera* camera) {
  glm::vec2 local;
  return ScreenPointToLocalPointInRectangle(rect, screen, camera, local) && rect.rect().Contains(local);
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const engine::Camera* camera, glm::vec3 world) {
  // An overlay's world x and y already are screen pixels, so only z is dropped.
  if (!camera) return glm::vec2(world);
  return glm::vec2(camera->WorldToScreenPoint(world));
}

}  // namespace lumivale::ui
