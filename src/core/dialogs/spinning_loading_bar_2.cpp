#include "core/dialogs/spinning_loading_bar_2.h"

#include <cstdint>

#include "engine/game_object.h"
#include "engine/time.h"

namespace lumivale {

SpinningLoadingBar_2::SpinningLoadingBar_2() {
  for (size_t i = 0; i < rotations.size(); ++i) rotations[i] = glm::vec3(0, 0, 30.0f * static_cast<float>(i));
}

void SpinningLoadingBar_2::Start() {
  if (jigglyMovement) {
    cachedTransform = &transform();
  } else if (engine::GameObject* overlay = gameObject().FindChild("Overlay")) {
    cachedTransform = &overlay->transform();
  }
  nextFrameTime = static_cast<float>(engine::Time::realtimeSinceStartup()) + animationDelay;
}

void SpinningLoadingBar_2::Update() {
  // A delay of nothing would never catch up.
  if (animationDelay <= 0) return;
  const double now = engine::Time::realtimeSinceStartup();
  if (now < nextFrameTime) return;
  // All the steps missed at once: stepping one delay at a time would spin for ever once the clock is
  // so large that adding the delay no longer changes a float, and for long after a long stall.
  const double delay = animationDelay;
  const int64_t steps = static_cast<int64_t>((now - nextFrameTime) / delay) + 1;
  nextFrameTime = static_cast<float>(nextFrameTime + static_cast<double>(steps) * delay);
  const int32_t count = static_cast<int32_t>(rotations.size());
  const int32_t turn = static_cast<int32_t>(steps % count);
  const int32_t from = ((index % count) + count) % count;
  index = clockwise ? (from - turn + count) % count : (from + turn) % count;
  if (engine::Transform* t = cachedTransform.get()) t->setLocalEulerAngles(rotations[static_cast<size_t>(index)]);
}

}  // namespace lumivale
