#pragma once
// Particle effects without particles: an effect plays for its duration (or until stopped when it
// loops) and every start is recorded, so that what the user would have seen can be checked.

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/component.h"

namespace lumivale::engine {

class ParticleSystem : public Behaviour {
 public:
  float duration = 1;
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  bool isPlaying() const;
  // How often this effect was started.
  size_t playCount() const { return plays_; }
  // Every effect's starts together, since the last reset.
  static size_t totalPlays();
  static void resetStatics();

  // Scene files: {"duration", "loop", "playOnAwake"}.
  static Component* FromScene(GameObject& object, const nlohmann::json& params);

 protected:
  void Start() override;

 private:
  double startedAt_ = -1;
  size_t plays_ = 0;
};

}  // namespace lumivale::engine
