/*
 * Keeps one start time per effect and works out from the game clock whether it still plays, so
 * nothing has to run each frame. A negative start time means stopped; every start also adds to a
 * count shared by all effects.
 */
#include "engine/particle_system.h"

#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/time.h"

namespace lumivale::engine {

namespace {
size_t& total() {
  static size_t n = 0;
  return n;
}
}  // namespace

void ParticleSystem::Start() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  startedAt_ = Time::time();
  ++plays_;
  ++total();
  if (Debug::Keeps(LogChannel::Log)) Debug::Log("effect " + gameObject().name() + " plays");
}

void ParticleSystem::Stop() { startedAt_ = -1; }

bool ParticleSystem::isPlaying() const {
  if (startedAt_ < 0) return false;
  // With a duration of 1 and a start at 10.0, the effect plays at 10.9 and no longer at 11.0.
  return loop || Time::time() - startedAt_ < duration;
}

size_t ParticleSystem::totalPlays() { return total(); }

void ParticleSystem::resetStatics() { total() = 0; }

Component* ParticleSystem::FromScene(GameObject& object, const nlohmann::json& params) {
  auto* effect = object.AddComponent<ParticleSystem>();
  effect->duration = params.value("duration", 1.0f);
  effect->loop = params.value("loop", false);
  effect->playOnAwake = params.value("playOnAwake", false);
  return effect;
}

}  // namespace lumivale::engine
