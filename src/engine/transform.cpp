/*
 * Derives world position, rotation and scale from the local values by walking up the parents at
 * every call. Nothing is cached, so a moved parent shows in its children at the next read. The
 * world setters go the other way and store the local value that yields the requested world value
 * under the present parent.
 */
#include "engine/transform.h"

#include <glm/gtx/euler_angles.hpp>

#include "engine/game_object.h"

namespace lumivale::engine {

glm::quat Transform::Euler(glm::vec3 d) {
  const glm::vec3 r = glm::radians(d);
  // z first, then x, then y: q = qy * qx * qz
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Takes the angles out in the order in which Euler combines them and brings them into [0, 360), so
// -90 reads as 270. Several angle triples can name one rotation, so the result may differ from the
// angles that were set.
glm::vec3 Transform::ToEuler(glm::quat q) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    if (deg[i] < 0) deg[i] += 360.0f;
    // Must follow the test above: -1e-7 plus 360 rounds to exactly 360 in a float and becomes 0
    // here.
    if (deg[i] >= 360.0f) deg[i] -= 360.0f;
  }
  return deg;
}

glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::setLocalEulerAngles(glm::vec3 degrees) { localRotation_ = Euler(degrees); }

Transform* Transform::parent() const {
  GameObject* p = gameObject().parent();
  return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::localToWorld() const {
  // A point is scaled first, then rotated, then moved: unrotated, with position (10, 0, 0) and
  // scale 2, the local point (1, 0, 0) lands at (12, 0, 0).
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  if (Transform* p = parent()) return p->localToWorld() * local;
  return local;
}

glm::vec3 Transform::position() const {
  if (Transform* p = parent()) return p->TransformPoint(localPosition_);
  return localPosition_;
}

void Transform::setPosition(glm::vec3 world) {
  if (Transform* p = parent())
    localPosition_ = p->InverseTransformPoint(world);
  else
    localPosition_ = world;
}

glm::quat Transform::rotation() const {
  if (Transform* p = parent()) return p->rotation() * localRotation_;
  return localRotation_;
}

void Transform::setRotation(glm::quat world) {
  if (Transform* p = parent())
    localRotation_ = glm::normalize(glm::inverse(p->rotation()) * world);
  else
    localRotation_ = glm::normalize(world);
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::setEulerAngles(glm::vec3 degrees) { setRotation(Euler(degrees)); }

glm::vec3 Transform::lossyScale() const {
  if (Transform* p = parent()) return p->lossyScale() * localScale_;
  return localScale_;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

void Transform::LookAt(glm::vec3 target) {
  const glm::vec3 dir = target - position();
  // At practically the same point there is no direction to normalize, so the rotation stays as it
  // is.
  if (glm::length(dir) < 1e-6f) return;
  setRotation(glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0)));
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* found = gameObject().FindChild(path);
  return found ? &found->transform() : nullptr;
}

}  // namespace lumivale::engine
