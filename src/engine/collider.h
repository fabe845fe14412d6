#pragma once
// Colliders: shapes that ray casts hit. Box, sphere and capsule are placed by their object's
// transform (centre and size in its local space; sphere and capsule radii grow with the largest
// scale of the axes across them); a mesh collider holds triangles in its object's local space,
// given or taken from the scene's ground geometry.
//
// Ray casts (engine/physics.h) test every enabled collider on an active object.

#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ray.h"

namespace lumivale::engine {

class Collider;
class GameObject;

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;
  GameObject* gameObject() const;
  Transform* transform() const;
};

class Collider : public Behaviour {
 public:
  // The nearest hit within maxDistance along the world ray, or false.
  virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
  // Every enabled collider on an active object, in creation order.
  static std::vector<Collider*> all();

 protected:
  void Awake() override;
  void OnDestroy() override;
  // Casts in the object's local space (box and mesh) and maps the hit back to the world.
  bool raycastLocal(const Ray& ray, float maxDistance, RaycastHit& hit,
                    bool (*test)(const Collider&, glm::vec3 o, glm::vec3 d, float& t, glm::vec3& n)) const;
};

class BoxCollider final : public Collider {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

class SphereCollider final : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

class CapsuleCollider final : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2;
  int direction = 1;  // the axis of its length: 0 x, 1 y, 2 z
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

class MeshCollider final : public Collider {
 public:
  std::vector<glm::vec3> vertices;
  std::vector<glm::ivec3> triangles;  // indices into vertices; out-of-range ones are skipped
  // Takes the triangles of the active scene's ground geometry; false when it has none.
  bool useSceneGround();
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

}  // namespace lumivale::engine
