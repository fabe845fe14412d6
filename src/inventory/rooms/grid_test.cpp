/*
 * Moves an indicator over the ground in whole grid cells until a click leaves it in place. Each
 * Update casts a ray from the main camera through the pointer, and cellPosition turns the hit
 * point into the centre of a cell in the ground's own axes.
 */
#include "inventory/rooms/grid_test.h"

#include <cmath>

#include "core/log/log4u.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/transform.h"

namespace lumivale {
namespace {

// Zero counts as positive, so a hit on the centre line still gets a side.
float sign(float v) { return v < 0 ? -1.0f : 1.0f; }

// Rounds to the nearest integer, ties to the even one.
float roundEven(float v) { return std::nearbyint(v); }

// The heading of a direction about the vertical axis, in degrees.
float heading(glm::vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }

}  // namespace

void GridTest::Start() {
  Instance = this;
  // References already set win over the names.
  if (!indicator2.get() && !indicatorName.empty()) indicator2 = engine::GameObject::Find(indicatorName);
  if (!ground.get() && !groundName.empty()) ground = engine::GameObject::Find(groundName);
}

void GridTest::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

glm::vec3 GridTest::cellPosition(const engine::GameObject& ground, float g, glm::vec3 hit) {
  const engine::Transform& t = ground.transform();
  const glm::vec3 S = t.lossyScale();
  // Parity of the cell count, at ten units of width per unit of scale. An even count puts a cell
  // border on the origin, so centres lie half a cell off: with scale 1, g 1 and dx 2.3, ax is 0,
  // cx is round(1.8) = 2 and the offset becomes 2.5. With an odd count ax is 1, the shift vanishes
  // and the offset is 2.
  const float ax = std::fmod(S.x * 10 / g, 2.0f);
  const float az = std::fmod(S.z * 10 / g, 2.0f);
  const glm::vec3 origin = t.position();
  const glm::vec3 toHit = hit - origin;
  const float d = glm::length(toHit);
  const float a = glm::radians(heading(toHit) - heading(t.forward()));
  const float dx = d * std::sin(a), dz = d * std::cos(a);
  const float sx = sign(dx), sz = sign(dz);
  const float cx = roundEven((dx + (ax - 1) * sx * g * 0.5f) / g);
  const float cz = roundEven((dz + (az - 1) * sz * g * 0.5f) / g);
  const glm::quat r = t.rotation();
  const glm::vec3 p = origin + r * glm::vec3(cx * g, 0, cz * g) +
                      r * glm::vec3((ax - 1) * sx * g * -0.5f, 0, (az - 1) * sz * g * -0.5f);
  Log4U::LogDebug("dist:", d, "distX:", dx, "distZ:", dz, "signX:", sx, "p :", cx, cz, "p1 :", p.x, p.y, p.z);
  return p;
}

void GridTest::Update() {
  engine::GameObject* indicator = indicator2.get();
  engine::GameObject* floor = ground.get();
  if (!indicator || !floor) return;
  engine::Camera* camera = engine::Camera::main();
  engine::RaycastHit hit;
  if (!camera || !engine::Physics::Raycast(camera->ScreenPointToRay(engine::Input::mousePosition()), hit)) return;
  indicator->transform().setPosition(cellPosition(*floor, _gridSize, hit.point));
  indicator->transform().setRotation(floor->transform().rotation());
  // Dropping the reference makes later Updates return early; a click that misses the ground never
  // gets here.
  if (engine::Input::GetMouseButtonDown(0)) indicator2.reset();
}

}  // namespace lumivale
