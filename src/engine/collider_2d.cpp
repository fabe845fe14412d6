/*
 * Answers point and ray queries against boxes in the x-y plane and keeps the list of 2D colliders
 * that casts go through. Both queries move their input into the box's local space and subtract the
 * offset, which leaves a box centred on zero to compare with. The ray query then maps its normal
 * back to the world.
 */
#include "engine/collider_2d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/box_slab.h"
#include "engine/game_object.h"
#include "engine/transform.h"

namespace lumivale::engine {

namespace {

// The box in its object's space: the world point (in the plane of the object's z) mapped there.
glm::vec2 toLocal(const Transform& t, glm::vec2 world) {
  // The object's own z puts the point in its plane; another z would shift the local x and y of an
  // object tilted about x or y.
  const glm::vec3 p(world, t.position().z);
  return glm::vec2(t.worldToLocal() * glm::vec4(p, 1.0f));
}

}  // namespace

GameObject* RaycastHit2D::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }

std::vector<Collider2D*>& Collider2D::registry() {
  static std::vector<Collider2D*> colliders;
  return colliders;
}

void Collider2D::Awake() { registry().push_back(this); }
void Collider2D::OnDestroy() { std::erase(registry(), this); }

std::vector<Collider2D*> Collider2D::all() {
  std::vector<Collider2D*> out;
  collectAll(out);
  return out;
}

void Collider2D::collectAll(std::vector<Collider2D*>& out) {
  out.clear();
  for (Collider2D* c : registry())
    if (!c->pendingDestroy() && c->isActiveAndEnabled()) out.push_back(c);
}

bool BoxCollider2D::OverlapPoint(glm::vec2 point) const {
  const glm::vec2 local = toLocal(transform(), point) - offset;
  // The absolute value lets a negative size describe the same box: (2, -4) gives half extents (1,
  // 2).
  const glm::vec2 half = glm::abs(size) * 0.5f;
  return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y;
}

bool BoxCollider2D::Raycast(glm::vec2 origin, glm::vec2 direction, float maxDistance, RaycastHit2D& hit) const {
  const glm::mat4 m = transform().worldToLocal();
  const float z = transform().position().z;
  // The affine map keeps the ray's parameter, so a local t is the world distance.
  const glm::vec2 o = glm::vec2(m * glm::vec4(origin, z, 1.0f)) - offset;
  const glm::vec2 d = glm::vec2(m * glm::vec4(direction, 0.0f, 0.0f));
  const glm::vec2 half = glm::abs(size) * 0.5f;
  // This must come before the slab test, which reports no hit for an origin inside. The normal
  // then faces back along the ray, and maxDistance plays no part.
  if (std::fabs(o.x) <= half.x && std::fabs(o.y) <= half.y) {
    hit.collider = const_cast<BoxCollider2D*>(this);
    hit.distance = 0;
    hit.point = origin;
    hit.normal = glm::length(direction) > 0 ? -direction : glm::vec2(0.0f);
    return true;
  }
  float tmin = 0;
  int axis = -1;
  float sign = 0;
  // For a unit box at x scale 2, a ray from x = -5 along +x has o.x = -2.5 and d.x = 0.5, so tmin
  // = 4 and the hit lies at x = -1.
  if (!boxSlabEntry<2>(o, d, -half, half, tmin, axis, sign) || tmin > maxDistance) return false;
  glm::vec2 n(0.0f);
  n[axis] = sign;
  const glm::mat4 toWorld = transform().localToWorld();
  hit.collider = const_cast<BoxCollider2D*>(this);
  hit.distance = tmin;
  hit.point = origin + direction * tmin;
  const glm::vec2 wn = glm::vec2(glm::transpose(m) * glm::vec4(n, 0.0f, 0.0f));
  // Dropping z can leave nothing of the normal, and normalising a zero vector would give NaN; the
  // face's mapped direction is used then.
  hit.normal = glm::length(wn) > 0 ? glm::normalize(wn) : glm::vec2(toWorld * glm::vec4(n, 0.0f, 0.0f));
  return true;
}

}  // namespace lumivale::engine
