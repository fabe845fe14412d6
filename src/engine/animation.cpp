#include "engine/animation.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/debug_log.h"
#include "engine/game_object.h"

namespace lumivale::engine {
namespace {
// Live components in creation order; the engine advances them once a frame.
std::vector<Animation*>& live() {
  static std::vector<Animation*> all;
  return all;
}
}  // namespace

WrapMode wrapModeFromName(std::string_view name) {
  if (name == "Once") return WrapMode::Once;
  if (name == "Loop") return WrapMode::Loop;
  if (name == "PingPong") return WrapMode::PingPong;
  if (name == "ClampForever") return WrapMode::ClampForever;
  return WrapMode::Default;
}

float AnimationState::normalizedTime() const {
  const float len = length();
  return len > 0 ? time / len : 0.0f;
}

void AnimationState::setNormalizedTime(float value) { time = value * length(); }

void Animation::AddClip(std::shared_ptr<const AnimationClip> added, std::string name) {
  if (!added) {
    Debug::LogError("Animation.AddClip: no clip for \"" + name + "\"");
    return;
  }
  AnimationState s;
  s.name_ = name;
  s.wrapMode = added->wrapMode == WrapMode::Default ? wrapMode : added->wrapMode;
  s.clip_ = std::move(added);
  states_.insert_or_assign(std::move(name), std::move(s));
}

void Animation::RemoveClip(const std::string& name) {
  if (auto it = states_.find(name); it != states_.end()) {
    if (clip == it->second.clip_) clip.reset();
    states_.erase(it);
  }
}

std::shared_ptr<const AnimationClip> Animation::GetClip(const std::string& name) const {
  const AnimationState* s = state(name);
  return s ? s->clip_ : nullptr;
}

AnimationState* Animation::operator[](const std::string& name) {
  auto it = states_.find(name);
  return it == states_.end() ? nullptr : &it->second;
}

const AnimationState* Animation::state(const std::string& name) const {
  auto it = states_.find(name);
  return it == states_.end() ? nullptr : &it->second;
}

std::vector<const AnimationState*> Animation::states() const {
  std::vector<const AnimationState*> out;
  out.reserve(states_.size());
  for (const auto& [name, s] : states_) out.push_back(&s);
  return out;
}

void Animation::stopState(AnimationState& s) {
  s.enabled_ = false;
  s.time = 0;
  s.weight = 0;
  s.fadeRate_ = 0;
  s.fadeTarget_ = 0;
}

void Animation::startState(AnimationState& s) {
  if (s.enabled_) return;
  s.enabled_ = true;
  s.time = s.speed < 0 ? s.length() : 0.0f;
}

bool Animation::Play(PlayMode mode) {
  if (!clip) return false;
  for (auto& [name, s] : states_)
    if (s.clip_ == clip) return Play(name, mode);
  return false;
}

bool Animation::Play(const std::string& name, PlayMode mode) {
  AnimationState* target = (*this)[name];
  if (!target) {
    Debug::LogWarning("Animation.Play: \"" + name + "\" is no clip of \"" + (gameObject_ ? this->name() : "") + "\"");
    return false;
  }
  for (auto& [n, s] : states_)
    if (&s != target && (mode == PlayMode::StopAll || s.layer == target->layer)) stopState(s);
  startState(*target);
  target->weight = 1;
  target->fadeRate_ = 0;
  target->fadeTarget_ = 1;
  return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength, PlayMode mode) {
  AnimationState* target = (*this)[name];
  if (!target) {
    Debug::LogWarning("Animation.CrossFade: \"" + name + "\" is no clip of \"" + (gameObject_ ? this->name() : "") + "\"");
    return;
  }
  if (fadeLength <= 0) {
    Play(name, mode);
    return;
  }
  const float rate = 1.0f / fadeLength;
  for (auto& [n, s] : states_) {
    if (&s == target || !s.enabled_ || (mode == PlayMode::StopSameLayer && s.layer != target->layer)) continue;
    s.fadeTarget_ = 0;
    s.fadeRate_ = rate;
  }
  if (!target->enabled_) {
    startState(*target);
    target->weight = 0;
  }
  if (target->weight < 1) {
    target->fadeTarget_ = 1;
    target->fadeRate_ = rate;
  } else {
    target->fadeTarget_ = 1;
    target->fadeRate_ = 0;
  }
}

void Animation::Stop() {
  for (auto& [n, s] : states_) stopState(s);
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = (*this)[name]) stopState(*s);
}

void Animation::Rewind(const std::string& name) {
  if (AnimationState* s = (*this)[name]) s->time = 0;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& p) { return p.second.enabled_; });
}

bool Animation::IsPlaying(const std::string& name) const {
  const AnimationState* s = state(name);
  return s && s->enabled_;
}

void Animation::Advance(float dt) {
  for (auto& [n, s] : states_) {
    if (!s.enabled_) continue;
    if (s.fadeRate_ > 0) {
      const float step = s.fadeRate_ * dt;
      if (s.weight < s.fadeTarget_)
        s.weight = std::min(s.fadeTarget_, s.weight + step);
      else
        s.weight = std::max(s.fadeTarget_, s.weight - step);
      if (s.weight == s.fadeTarget_) {
        s.fadeRate_ = 0;
        if (s.fadeTarget_ <= 0) {
          stopState(s);
          continue;
        }
      }
    }
    s.time += dt * s.speed;
    const bool once = s.wrapMode == WrapMode::Once || s.wrapMode == WrapMode::Default;
    if (once && (s.time >= s.length() || s.time < 0)) stopState(s);
  }
}

void Animation::AdvanceAll(float dt) {
  // Components created while advancing wait for the next frame.
  const size_t n = live().size();
  for (size_t i = 0; i < n && i < live().size(); ++i) {
    Animation* a = live()[i];
    if (a && a->isActiveAndEnabled() && !a->pendingDestroy()) a->Advance(dt);
  }
}

void Animation::Awake() { live().push_back(this); }

void Animation::Start() {
  if (playAutomatically && clip) Play();
}

Animation::~Animation() { std::erase(live(), this); }

Component* Animation::FromScene(GameObject& object, const nlohmann::json& params) {
  auto* a = object.AddComponent<Animation>();
  if (!params.is_object()) return a;
  if (auto it = params.find("clips"); it != params.end() && it->is_array()) {
    for (const auto& c : *it) {
      if (!c.is_object()) continue;
      auto made = std::make_shared<AnimationClip>();
      made->name = c.value("name", std::string());
      made->length = c.value("length", 0.0f);
      made->wrapMode = wrapModeFromName(c.value("wrapMode", std::string()));
      if (made->name.empty()) continue;
      std::string name = made->name;
      a->AddClip(std::move(made), std::move(name));
    }
  }
  if (auto it = params.find("clip"); it != params.end() && it->is_string()) a->clip = a->GetClip(it->get<std::string>());
  a->playAutomatically = params.value("playAutomatically", true);
  return a;
}

}  // namespace lumivale::engine
