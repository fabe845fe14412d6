#pragma once
// Screen points to interface rectangles and back, through the camera a canvas is seen by. With no
// camera (an overlay canvas) world space is screen pixels and a screen point looks straight into
// the screen (+z); with one, the point is the camera's ray through it.

#include <glm/glm.hpp>

#include "engine/camera.h"

namespace lumivale::ui {

class RectTransform;

class RectTransformUtility {
 public:
  // Where the screen point's ray meets the rectangle's plane, in world space; false when the plane
  // is edge-on to the ray or behind the camera.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                                 const engine::Camera* camera, glm::vec3& world);
  // The same point in the rectangle's local coordinates (those of its `rect()`).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                                 const engine::Camera* camera, glm::vec2& local);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screen, const engine::Camera* camera);
  // The screen point of a world point.
  static glm::vec2 WorldToScreenPoint(const engine::Camera* camera, glm::vec3 world);
};

}  // namespace lumivale::ui
