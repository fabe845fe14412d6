#pragma once
// Casts in the plane against the 2D colliders (engine/collider_2d.h). A camera's ray becomes a 2D
// cast by taking its origin and direction in the plane: a camera looking straight along z gives a
// zero direction, which casts the origin point alone.

#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/collider_2d.h"
#include "engine/ray.h"

namespace lumivale::engine {

class Physics2D {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr int kAllLayers = ~0;

  // The first collider the cast meets: the nearest along the direction, and of those at the same
  // distance the first made. A zero direction is a point cast at the origin. `layerMask` holds the
  // bits of the object layers taken.
  static RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance = kInfinity,
                              int layerMask = kAllLayers);
  // Every collider the cast meets, nearest first (the first made first at one distance).
  static std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance = kInfinity,
                                              int layerMask = kAllLayers);
  // A world ray taken in the plane (origin and direction without z).
  static RaycastHit2D Raycast(const Ray& ray, float distance = kInfinity, int layerMask = kAllLayers) {
    return Raycast(glm::vec2(ray.origin), glm::vec2(ray.direction), distance, layerMask);
  }
  // The first made collider that holds the point, or nothing.
  static Collider2D* OverlapPoint(glm::vec2 point, int layerMask = kAllLayers);

 private:
  static const std::vector<Collider2D*>& colliders();
};

}  // namespace lumivale::engine
