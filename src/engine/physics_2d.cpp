/*
 * Answers ray and point queries by walking the 2D colliders in creation order. Both casts share
 * one loop that filters by state and layer and hands each hit to a callback, which either keeps
 * the nearest or gathers them all. The point query has its own loop and stops at the first match.
 */
#include "engine/physics_2d.h"

#include <algorithm>

#include "engine/game_object.h"

namespace lumivale::engine {

namespace {

bool takes(const Collider2D& c, int layerMask) {
  if (c.pendingDestroy() || !c.isActiveAndEnabled()) return false;
  const int layer = c.gameObject().layer();
  // The range check comes first because shifting by less than 0 or more than 31 is undefined.
  // Layer 3 passes a mask of 8.
  return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u) != 0;
}

// Calls `visit` with each hit in creation order of the colliders.
template <class Visit>
void castEach(const std::vector<Collider2D*>& colliders, glm::vec2 origin, glm::vec2 direction, float distance,
              int layerMask, Visit&& visit) {
  const float length = glm::length(direction);
  // Written as a negation so that a NaN length also becomes a point cast instead of a division.
  const bool point = !(length > 0);
  const glm::vec2 unit = point ? glm::vec2(0.0f) : direction / length;
  for (Collider2D* c : colliders) {
    if (!takes(*c, layerMask)) continue;
    RaycastHit2D hit;
    if (point) {
      if (!c->OverlapPoint(origin)) continue;
      hit.collider = c;
      hit.point = origin;
    } else if (!c->Raycast(origin, unit, distance, hit)) {
      continue;
    }
    visit(hit);
  }
}

}  // namespace

const std::vector<Collider2D*>& Physics2D::colliders() { return Collider2D::registry(); }

RaycastHit2D Physics2D::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, int layerMask) {
  RaycastHit2D best;
  castEach(colliders(), origin, direction, distance, layerMask, [&](const RaycastHit2D& hit) {
    // Strictly nearer, so at equal distance the first made stays.
    if (!best || hit.distance < best.distance) best = hit;
  });
  return best;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance, int layerMask) {
  std::vector<RaycastHit2D> hits;
  castEach(colliders(), origin, direction, distance, layerMask, [&](const RaycastHit2D& hit) { hits.push_back(hit); });
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
  return hits;
}

Collider2D* Physics2D::OverlapPoint(glm::vec2 point, int layerMask) {
  for (Collider2D* c : colliders())
    if (takes(*c, layerMask) && c->OverlapPoint(point)) return c;
  return nullptr;
}

}  // namespace lumivale::engine
