/*
 * Steps the object toward the current goal each frame and swaps the goal once it is within one
 * step of it.
 */
#include "scene/walking/moving_platform.h"

#include "engine/time.h"
#include "engine/transform.h"

namespace lumivale {

// The marks are read once, as local positions, so they must share the platform's parent; a missing
// mark keeps the preset position.
void MovingPlatform::Start() {
  if (auto* s = StartMovePosition.get()) StartPosition = s->transform().localPosition();
  if (auto* e = EndMovePosition.get()) EndPosition = e->transform().localPosition();
}

void MovingPlatform::Update() {
  const float step = speed * static_cast<float>(engine::Time::deltaTime());
  const glm::vec3 goal = OnTheMove ? StartPosition : EndPosition;
  const glm::vec3 at = transform().localPosition();
  const glm::vec3 to = goal - at;
  const float d = glm::length(to);
  // Lands exactly on the goal instead of overshooting; d == 0 also avoids a division by zero.
  transform().setLocalPosition(d <= step || d == 0 ? goal : at + to / d * step);
  transform().setLocalEulerAngles({0, OnTheMove ? 180.0f : 0.0f, 0});
  // The whole distance to the mark: a path that runs along z never flips on x alone.
  const glm::vec3 now = transform().localPosition();
  if (!OnTheMove && glm::distance(now, EndPosition) <= step)
    OnTheMove = true;
  else if (OnTheMove && glm::distance(now, StartPosition) <= step)
    OnTheMove = false;
}

}  // namespace lumivale
