#include "core/dialogs/spinning_loading_bar_2.h"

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
  const float now = static_cast<float>(engine::Time::realtimeSinceStartup());
  while (now >= nextFrameTime) {
    nextFrameTime += animationDelay;
    const int32_t count = static_cast<int32_t>(rotations.size());
    index = clockwise ? (index <= 0 ? count - 1 : index - 1) : (index + 1) % count;
    if (engine::Transform* t = cachedTransform.get()) t->setLocalEulerAngles(rotations[static_cast<size_t>(index)]);
  }
}

}  // namespace lumivale
