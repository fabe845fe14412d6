#pragma once
// Moves its object back and forth between two marks at a steady speed, facing the way it goes.

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"

namespace lumivale {

class MovingPlatform : public engine::Behaviour {
 public:
  float speed = 1;
  engine::Ref<engine::GameObject> StartMovePosition, EndMovePosition;
  glm::vec3 StartPosition{0.0f}, EndPosition{0.0f};
  bool OnTheMove = false;  // heading back to the start mark

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace lumivale
