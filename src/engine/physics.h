#pragma once
// Ray casts against every collider, and the pointer over colliders: each frame, after input, the
// ray of the main camera through the mouse position (which finger 0 drives) finds the collider
// under the pointer; behaviours on that collider's object that derive from ColliderPointerHandler
// hear when the pointer enters and leaves it and when the button goes down and up over it.

#include <limits>
#include <vector>

#include "engine/collider.h"

namespace lumivale::engine {

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // The nearest hit along the ray within maxDistance (any distance by default).
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity);
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity);

  // The engine's per-frame pass of the pointer over colliders.
  static void updatePointer();
  static void reset();
};

class ColliderPointerHandler {
 public:
  ColliderPointerHandler();
  ColliderPointerHandler(const ColliderPointerHandler&) : ColliderPointerHandler() {}
  ColliderPointerHandler& operator=(const ColliderPointerHandler&) = default;
  virtual ~ColliderPointerHandler();
  virtual void OnMouseEnter() {}
  virtual void OnMouseExit() {}
  virtual void OnMouseDown() {}
  virtual void OnMouseUp() {}
};

}  // namespace lumivale::engine
