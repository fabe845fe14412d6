#pragma once
// The placement grid indicator: until the first click it follows the pointer over the ground,
// snapped to the cells of a grid laid on the ground (its scale tells how many cells there are), in
// the ground's own orientation.

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"

namespace lumivale {

class GridTest : public engine::Behaviour {
 public:
  static inline engine::Ref<GridTest> Instance;

  engine::Ref<engine::GameObject> indicator2;
  engine::Ref<engine::GameObject> ground;
  float _gridSize = 1;
  // Names the scene gives, looked up when it starts (the objects may come after the component).
  std::string indicatorName, groundName;

  // Where the indicator goes for a pointer that hits the ground at `hit`.
  static glm::vec3 cellPosition(const engine::GameObject& ground, float gridSize, glm::vec3 hit);

 protected:
  void Start() override;
  void OnDestroy() override;
  void Update() override;
};

}  // namespace lumivale
