#pragma once
// The busy panel's wheel: turns its "Overlay" (or, with `jigglyMovement`, the whole object) by
// one of twelve 30-degree positions every `animationDelay` seconds of real time, so it keeps
// turning whatever the game's time scale, and catches up after a slow frame.

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/clone_map.h"
#include "engine/component.h"
#include "engine/transform.h"

namespace lumivale {

class SpinningLoadingBar_2 : public engine::Behaviour {
 public:
  SpinningLoadingBar_2();

  std::array<glm::vec3, 12> rotations;  // (0, 0, 0), (0, 0, 30) ... (0, 0, 330)
  engine::Ref<engine::Transform> cachedTransform;
  int32_t index = 0;
  float animationDelay = 0.1f;
  bool clockwise = true;
  bool jigglyMovement = false;
  float nextFrameTime = 0;  // real seconds since start-up

  void RemapReferences(const engine::CloneMap& map) override { map.remapInPlace(cachedTransform); }

 protected:
  // Set up before the first frame, once the panel has set the fields.
  void Start() override;
  void Update() override;
};

}  // namespace lumivale
