/*
 * Intersects rays with boxes, spheres, capsules and triangle meshes and reports where they enter,
 * with normal and distance. Boxes and meshes go through raycastLocal, which takes the shape's test
 * as a function pointer and works in the object's space; spheres and capsules are solved in world
 * space with a scaled radius. Ray directions must have unit length, because the sphere and capsule
 * equations leave out the squared length. A hit is written on success alone, so a miss leaves the
 * caller's earlier result as it was.
 */
#include "engine/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/box_slab.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene_description.h"

namespace lumivale::engine {
namespace {

std::vector<Collider*>& registry() {
  static std::vector<Collider*> colliders;
  return colliders;
}

constexpr float kEps = 1e-7f;

// Entry distance of a ray (origin o, unit direction d) into a sphere; false when it misses or
// starts inside (a ray from inside a shape does not hit it).
// In double: far shapes (thousands of units) lose their radius in a float's b * b - c.
bool sphereEntry(glm::vec3 o, glm::vec3 d, glm::vec3 c, float r, float& t) {
  const glm::dvec3 oc = glm::dvec3(o) - glm::dvec3(c);
  // A negative cc means the origin is inside. From (0, 0, -5) along +z towards a unit sphere at
  // the origin, b = -5, cc = 24 and h = 1, so t = 4. A sphere behind the ray gives a negative t
  // and is rejected at the end.
  const double b = glm::dot(oc, glm::dvec3(d));
  const double cc = glm::dot(oc, oc) - double(r) * r;
  if (cc < 0) return false;
  const double h = b * b - cc;
  if (h < 0) return false;
  t = static_cast<float>(-b - std::sqrt(h));
  return t >= 0;
}

float maxAbs(glm::vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

bool boxTest(const Collider& c, glm::vec3 o, glm::vec3 d, float& t, glm::vec3& n) {
  const auto& box = static_cast<const BoxCollider&>(c);
  int axis = -1;
  float sign = 0;
  // Parallel everywhere, or the origin inside: no hit.
  if (!boxSlabEntry<3>(o, d, box.center - box.size * 0.5f, box.center + box.size * 0.5f, t, axis, sign)) return false;
  n = glm::vec3(0.0f);
  n[axis] = sign;
  return true;
}

// Scans the whole list, with t and n holding the nearest hit so far; at equal distance the earlier
// triangle stays. Since both faces count, a ray from inside a closed mesh hits the wall ahead,
// unlike one from inside a box. The collider passed in must be a MeshCollider, as the cast does
// not check.
bool meshTest(const Collider& c, glm::vec3 o, glm::vec3 d, float& t, glm::vec3& n) {
  const auto& mesh = static_cast<const MeshCollider&>(c);
  const auto count = static_cast<int>(mesh.vertices.size());
  bool found = false;
  for (const glm::ivec3& tri : mesh.triangles) {
    if (tri.x < 0 || tri.y < 0 || tri.z < 0 || tri.x >= count || tri.y >= count || tri.z >= count) continue;
    const glm::vec3 a = mesh.vertices[tri.x], b = mesh.vertices[tri.y], cc = mesh.vertices[tri.z];
    // Moller-Trumbore, both faces.
    const glm::vec3 e1 = b - a, e2 = cc - a;
    const glm::vec3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    // The determinant nears zero when the ray runs parallel to the triangle or the triangle has no
    // area; dividing by it would give meaningless coordinates.
    if (std::fabs(det) < kEps) continue;
    const float inv = 1.0f / det;
    const glm::vec3 s = o - a;
    const float u = glm::dot(s, p) * inv;
    if (u < 0 || u > 1) continue;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < 0 || u + v > 1) continue;
    const float hitT = glm::dot(e2, q) * inv;
    if (hitT < 0 || (found && hitT >= t)) continue;
    t = hitT;
    n = glm::cross(e1, e2);
    // Turns the normal against the ray, so the winding of the triangle does not matter.
    if (glm::dot(n, d) > 0) n = -n;
    found = true;
  }
  return found;
}

}  // namespace

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

void Collider::Awake() { registry().push_back(this); }
void Collider::OnDestroy() { std::erase(registry(), this); }

std::vector<Collider*> Collider::all() {
  std::vector<Collider*> out;
  for (Collider* c : registry())
    if (!c->pendingDestroy() && c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

bool Collider::raycastLocal(const Ray& ray, float maxDistance, RaycastHit& hit,
                            bool (*test)(const Collider&, glm::vec3, glm::vec3, float&, glm::vec3&)) const {
  // The affine map keeps the ray's parameter, so a local t is the world distance.
  const glm::mat4 toLocal = transform().worldToLocal();
  const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
  // The zero w leaves out the translation. The direction must not be normalised again: at scale 2
  // its length is 0.5, so a local gap of 3 gives t = 6, the world distance.
  const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
  float t = 0;
  glm::vec3 n(0.0f);
  if (!test(*this, o, d, t, n) || t > maxDistance) return false;
  hit.collider = const_cast<Collider*>(this);
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  // Normals map by the inverse transpose of local-to-world, which is the transpose of toLocal.
  // Mapping them like directions would tilt them under uneven scale.
  hit.normal = glm::normalize(glm::vec3(glm::transpose(toLocal) * glm::vec4(n, 0.0f)));
  return true;
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  return raycastLocal(ray, maxDistance, hit, boxTest);
}

bool MeshCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  return raycastLocal(ray, maxDistance, hit, meshTest);
}

bool MeshCollider::useSceneGround() {
  Engine* e = Engine::current();
  const SceneDescription* d = e ? e->activeScene().description() : nullptr;
  // On failure the triangles already held stay in place.
  if (!d || d->ground.triangles.empty()) return false;
  vertices = d->ground.vertices;
  triangles = d->ground.triangles;
  return true;
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const glm::vec3 c = transform().TransformPoint(center);
  // Uneven scale still gives a sphere, not an ellipsoid: radius 0.5 at scale (1, -3, 2) becomes
  // 1.5.
  const float r = radius * maxAbs(transform().lossyScale());
  float t = 0;
  if (!sphereEntry(ray.origin, ray.direction, c, r, t) || t > maxDistance) return false;
  hit.collider = const_cast<SphereCollider*>(this);
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  hit.normal = glm::normalize(hit.point - c);
  return true;
}

bool CapsuleCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const int axis = std::clamp(direction, 0, 2);
  const glm::vec3 scale = glm::abs(transform().lossyScale());
  glm::vec3 across = scale;
  across[axis] = 0;
  const float r = radius * maxAbs(across);
  // Half the distance between the cap centres, as height includes the caps: height 2 and radius
  // 0.5 at unit scale give 0.5. When the radius reaches half the height this is 0 and the shape is
  // a sphere.
  const float half = std::max(0.0f, height * scale[axis] * 0.5f - r);
  glm::vec3 unit(0.0f);
  unit[axis] = 1;
  const glm::vec3 c = transform().TransformPoint(center);
  const glm::vec3 w = glm::normalize(transform().rotation() * unit);
  const glm::vec3 pa = c - w * half, pb = c + w * half;

  // Inside: no hit, as for the other shapes.
  const glm::vec3 o = ray.origin, d = ray.direction;
  const auto closestOnAxis = [&](glm::vec3 p) {
    const float len = 2 * half;
    const float s = len > 0 ? std::clamp(glm::dot(p - pa, w), 0.0f, len) : 0.0f;
    return pa + w * s;
  };
  if (glm::distance(o, closestOnAxis(o)) < r) return false;

  float best = std::numeric_limits<float>::infinity();
  // The side: a cylinder around the axis between the caps' centres.
  const glm::vec3 oa = o - pa;
  const float dw = glm::dot(d, w), ow = glm::dot(oa, w);
  const float a = 1 - dw * dw;
  // Here a is the squared length of the direction's part across the axis. A ray along the axis has
  // almost none, so it is left to the caps.
  if (half > 0 && a > kEps) {
    const float b = glm::dot(oa, d) - ow * dw;
    const float cc = glm::dot(oa, oa) - ow * ow - r * r;
    const float h = b * b - a * cc;
    if (h >= 0) {
      const float t = (-b - std::sqrt(h)) / a;
      // The cylinder is endless in the equation, so y, the position along the axis from pa, must
      // fall between the cap centres.
      const float y = ow + t * dw;
      if (t >= 0 && y >= 0 && y <= 2 * half) best = t;
    }
  }
  // The origin is outside the whole capsule by now, so the smallest entry among side and caps is
  // where the ray enters it.
  for (glm::vec3 cap : {pa, pb}) {
    float t = 0;
    if (sphereEntry(o, d, cap, r, t)) best = std::min(best, t);
  }
  if (!std::isfinite(best) || best > maxDistance) return false;
  hit.collider = const_cast<CapsuleCollider*>(this);
  hit.distance = best;
  hit.point = ray.GetPoint(best);
  hit.normal = glm::normalize(hit.point - closestOnAxis(hit.point));
  return true;
}

}  // namespace lumivale::engine
