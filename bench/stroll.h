#pragma once
// Walks an avatar a little each frame, so that everything following it has to move.

#include <cmath>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"

namespace lumivale::bench {

class Stroll : public engine::Behaviour {
 public:
  float phase = 0;

 protected:
  void Update() override {
    phase += 0.02f;
    transform().setPosition(transform().position() + glm::vec3(std::sin(phase), 0, std::cos(phase)) * 0.01f);
  }
};

}  // namespace lumivale::bench
