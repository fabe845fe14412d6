#pragma once
// Colliders of the plane: shapes in the x-y plane of their object, placed by its transform (a box
// keeps its shape under the object's rotation about z and its scale). The 2D casts
// (engine/physics_2d.h) test every enabled 2D collider on an active object; 3D ray casts never see
// them, nor they 3D colliders.

#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace lumivale::engine {

class Collider2D;
class GameObject;
class Physics2D;
class Transform;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  glm::vec2 point{0.0f};
  glm::vec2 normal{0.0f};
  // Along the cast's direction from its origin; 0 when the origin lies inside the collider.
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
  GameObject* gameObject() const;
  Transform* transform() const;
};

class Collider2D : public Behaviour {
 public:
  glm::vec2 offset{0.0f};

  // Whether the world point lies inside (edges included).
  virtual bool OverlapPoint(glm::vec2 point) const = 0;
  // The ray from `origin` along the unit `direction` within maxDistance: where it meets the shape,
  // or false. A ray that starts inside meets it at once (distance 0), as in the plane nothing is
  // ever behind a shape's face.
  virtual bool Raycast(glm::vec2 origin, glm::vec2 direction, float maxDistance, RaycastHit2D& hit) const = 0;

  // Every enabled 2D collider on an active object, in creation order.
  static std::vector<Collider2D*> all();
  // The same into `out` (cleared first), for casts made every frame.
  static void collectAll(std::vector<Collider2D*>& out);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class Physics2D;
  // Every 2D collider woken and not yet gone, in creation order.
  static std::vector<Collider2D*>& registry();
};

class BoxCollider2D final : public Collider2D {
 public:
  glm::vec2 size{1.0f};
  bool OverlapPoint(glm::vec2 point) const override;
  bool Raycast(glm::vec2 origin, glm::vec2 direction, float maxDistance, RaycastHit2D& hit) const override;
};

}  // namespace lumivale::engine
