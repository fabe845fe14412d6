/*
 * Plays named clips on game time and, on demand, turns and moves the bones to match. Each
 * component keeps a state per clip in `states_` and pointers to the enabled ones in `playing_`:
 * Play and CrossFade switch states on, Advance moves their times and weights and switches them
 * off, and Sample blends their channels into the bones without touching times or weights.
 * `playing_` must hold exactly the enabled states, so they are switched through startState and
 * stopState, and forgotten before being replaced or erased. AdvanceAll reaches a component only
 * after Awake has put it in `live()`.
 */
#include "engine/animation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/transform.h"

namespace lumivale::engine {
namespace {
// Live components in creation order; the engine advances them once a frame.
std::vector<Animation*>& live() {
  static std::vector<Animation*> all;
  return all;
}
}  // namespace

namespace {
// Shared by all components and guarded by `mutex`, since bundles are decoded on worker threads.
// Nothing removes an entry, so a key stays good while the program runs.
struct KeptClips {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> byKey;
  uint64_t next = 0;
};
KeptClips& keptClips() {
  static KeptClips k;
  return k;
}

// The time of a clip's channels at a state's played time, by its wrap mode.
float channelTime(const AnimationState& s) {
  const float len = s.length();
  if (len <= 0) return 0;
  switch (s.wrapMode) {
    // The inner fmod keeps the sign of a time played backwards; adding the length and taking it
    // again brings it into range: -0.5 in a clip of 2 gives 1.5.
    case WrapMode::Loop: return std::fmod(std::fmod(s.time, len) + len, len);
    case WrapMode::PingPong: {
      // One round is there and back, twice the length: in a clip of 2, time 3 is on the way back
      // and reads 4 - 3 = 1.
      const float t = std::fmod(std::fmod(s.time, 2 * len) + 2 * len, 2 * len);
      return t <= len ? t : 2 * len - t;
    }
    default: return std::clamp(s.time, 0.0f, len);
  }
}

// The keys around `t`, and how far between them.
void between(const std::vector<float>& times, float t, size_t& a, size_t& b, float& f) {
  // `times` must be sorted and not empty. With keys at 0, 1 and 2, a time of 1.5 gives keys 1 and
  // 2 at 0.5; before the first key both are key 0, and from the last key on `f` is 1.
  auto it = std::upper_bound(times.begin(), times.end(), t);
  b = std::min(static_cast<size_t>(it - times.begin()), times.size() - 1);
  a = b > 0 ? b - 1 : 0;
  const float span = times[b] - times[a];
  f = (a == b || span <= 0) ? 0.0f : std::clamp((t - times[a]) / span, 0.0f, 1.0f);
}
}  // namespace

std::string AnimationClip::Keep(std::shared_ptr<const AnimationClip> clip) {
  auto& k = keptClips();
  std::lock_guard lock(k.mutex);
  std::string key = "clip#" + std::to_string(++k.next);
  k.byKey.emplace(key, std::move(clip));
  return key;
}

std::shared_ptr<const AnimationClip> AnimationClip::Kept(const std::string& key) {
  auto& k = keptClips();
  std::lock_guard lock(k.mutex);
  auto it = k.byKey.find(key);
  return it == k.byKey.end() ? nullptr : it->second;
}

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
  // The new, switched-off state is written at the old one's address, so a pointer left in
  // `playing_` would have Advance run a state that is not enabled.
  if (auto it = states_.find(name); it != states_.end()) forget(it->second);
  states_.insert_or_assign(std::move(name), std::move(s));
  clipsVersion_ = nextClipsVersion();
}

Animation::Animation(const Animation& other)
    : Behaviour(other),
      clip(other.clip),
      playAutomatically(other.playAutomatically),
      wrapMode(other.wrapMode),
      states_(other.states_),
      clipsVersion_(nextClipsVersion()) {
  // The copied map has its own nodes, so the list is rebuilt from their addresses; the other
  // component's pointers would drive its states instead.
  for (auto& [n, st] : states_)
    if (st.enabled_) playing_.push_back(&st);
}

void Animation::forget(AnimationState& s) { std::erase(playing_, &s); }

uint64_t Animation::nextClipsVersion() {
  // One counter for all components, counting from 1, so a version is not shared by two of them and
  // differs from the 0 a new component starts with.
  static std::atomic<uint64_t> next{0};
  return ++next;
}

void Animation::RemoveClip(const std::string& name) {
  if (auto it = states_.find(name); it != states_.end()) {
    // The default clip goes with its state, so `Play()` answers false at once.
    if (clip == it->second.clip_) clip.reset();
    forget(it->second);
    states_.erase(it);
    clipsVersion_ = nextClipsVersion();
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

// Speed, layer and wrap mode are settings and stay; the rest goes back to that of a state never
// played.
void Animation::stopState(AnimationState& s) {
  if (s.enabled_) forget(s);
  s.enabled_ = false;
  s.time = 0;
  s.weight = 0;
  s.fadeRate_ = 0;
  s.fadeTarget_ = 0;
}

void Animation::startState(AnimationState& s) {
  // An enabled state is in `playing_` already; going on would list it twice.
  if (s.enabled_) return;
  s.enabled_ = true;
  playing_.push_back(&s);
  // Played backwards, a clip starts at its end: from 0 the first step would fall below 0, and
  // Advance would stop a Once clip.
  s.time = s.speed < 0 ? s.length() : 0.0f;
}

bool Animation::Play(PlayMode mode) {
  if (!clip) return false;
  // The default clip is held without its name, so its state is found by comparing pointers; a clip
  // that was never added answers false.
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
  Play(*target, mode);
  return true;
}

void Animation::Play(AnimationState& target, PlayMode mode) {
  // Only playing clips need stopping: a stopped one is at rest already.
  for (size_t i = playing_.size(); i-- > 0;) {
    // Stopping erases this entry, which shifts only entries already visited.
    AnimationState& s = *playing_[i];
    if (&s != &target && (mode == PlayMode::StopAll || s.layer == target.layer)) stopState(s);
  }
  startState(target);
  // This also ends a fade in progress: a clip on its way out is back at full weight.
  target.weight = 1;
  target.fadeRate_ = 0;
  target.fadeTarget_ = 1;
}

void Animation::CrossFade(const std::string& name, float fadeLength, PlayMode mode) {
  AnimationState* target = (*this)[name];
  if (!target) {
    Debug::LogWarning("Animation.CrossFade: \"" + name + "\" is no clip of \"" + (gameObject_ ? this->name() : "") + "\"");
    return;
  }
  CrossFade(*target, fadeLength, mode);
}

void Animation::CrossFade(AnimationState& t, float fadeLength, PlayMode mode) {
  AnimationState* target = &t;
  if (fadeLength <= 0) {
    Play(t, mode);
    return;
  }
  const float rate = 1.0f / fadeLength;
  // Clips fading out stay in `playing_` until Advance brings them to 0. The target joins the list
  // only after this loop, since adding to it here could invalidate the walk.
  for (AnimationState* p : playing_) {
    AnimationState& s = *p;
    if (&s == target || !s.enabled_ || (mode == PlayMode::StopSameLayer && s.layer != target->layer)) continue;
    s.fadeTarget_ = 0;
    s.fadeRate_ = rate;
  }
  // A target already playing goes on from its present time and weight: at 0.4 with a fade of 0.5
  // seconds the rate is 2, so it is full after 0.3 seconds.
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
  // Walks the states and not `playing_`, which stopState shrinks; idle states are reset too.
  for (auto& [n, s] : states_) stopState(s);
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = (*this)[name]) stopState(*s);
}

void Animation::Rewind(const std::string& name) {
  if (AnimationState* s = (*this)[name]) s->time = 0;
}

bool Animation::isPlaying() const {
  return !playing_.empty();
}

bool Animation::IsPlaying(const std::string& name) const {
  const AnimationState* s = state(name);
  return s && s->enabled_;
}

void Animation::Advance(float dt) {
  // Backwards: a clip that stops leaves the list under the walk.
  for (size_t i = playing_.size(); i-- > 0;) {
    if (i >= playing_.size()) continue;
    AnimationState& s = *playing_[i];
    if (s.fadeRate_ > 0) {
      const float step = s.fadeRate_ * dt;
      if (s.weight < s.fadeTarget_)
        s.weight = std::min(s.fadeTarget_, s.weight + step);
      else
        s.weight = std::max(s.fadeTarget_, s.weight - step);
      // The exact comparison works because min and max return the target itself once a step would
      // pass it. At a rate of 2 and steps of 0.2 seconds, a weight of 1 goes to 0.6, 0.2 and then
      // 0.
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
    // Below 0 is the end of a clip played backwards. A clip without length stops at its first
    // step.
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

int Animation::bone(const std::string& name) {
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].name == name) return static_cast<int>(i);
  // First seen: found under this object by name (depth first), its placement now its rest.
  std::vector<GameObject*> stack{&gameObject()};
  Transform* found = nullptr;
  while (!stack.empty() && !found) {
    GameObject* go = stack.back();
    stack.pop_back();
    if (go->name() == name) found = &go->transform();
    // Pushed in reverse so that the first child is popped first; the first match in that order
    // wins.
    for (size_t i = go->childCount(); i-- > 0;) stack.push_back(go->child(i));
  }
  // A name that is not found is kept too, without a transform, so the tree is not searched for it
  // again; Sample skips it.
  bones_.push_back({name, found, found ? found->localPosition() : glm::vec3(0.0f),
                    found ? found->localRotation() : glm::quat(1, 0, 0, 0)});
  return static_cast<int>(bones_.size() - 1);
}

void Animation::Sample() {
  // With nothing playing, bones posed earlier still go through the loops below, where their rest
  // placement gets the whole weight.
  if (playing_.empty() && bones_.empty()) return;
  struct Pose {
    const AnimationClip::Channel* channel;
    float time, weight;
    int layer;
  };
  // Every bone some clip has named (a bone no playing clip names goes back to its rest), with each
  // playing clip's keys for it.
  std::vector<std::vector<Pose>> posed(bones_.size());
  for (const AnimationState* s : playing_) {
    if (!s->clip_ || s->weight <= 0) continue;
    const float t = channelTime(*s);
    for (const auto& c : s->clip_->channels) {
      if (c.times.empty()) continue;
      // bone() may add to `bones_`, so `posed` grows with it. All names are looked up in this
      // pass, which keeps the pointers into `bones_` taken in the next one valid.
      const size_t b = static_cast<size_t>(bone(c.bone));
      if (b >= posed.size()) posed.resize(b + 1);
      posed[b].push_back({&c, t, s->weight, s->layer});
    }
  }
  for (size_t index = 0; index < bones_.size(); ++index) {
    Bone* b = &bones_[index];
    auto& poses = posed[index];
    Transform* t = b->transform.get();
    if (!t) continue;
    std::stable_sort(poses.begin(), poses.end(), [](const Pose& x, const Pose& y) { return x.layer > y.layer; });
    glm::vec4 rotation(0.0f);
    glm::vec3 position(0.0f);
    float rotationLeft = 1, positionLeft = 1;
    for (size_t i = 0; i < poses.size();) {
      // One layer: its weights share what the layers above left, scaled down when they add past it.
      size_t end = i;
      float rotationSum = 0, positionSum = 0;
      while (end < poses.size() && poses[end].layer == poses[i].layer) {
        if (!poses[end].channel->rotations.empty()) rotationSum += poses[end].weight;
        if (!poses[end].channel->positions.empty()) positionSum += poses[end].weight;
        ++end;
      }
      // With a weight of 0.25 on layer 1 and 1 on layer 0, the upper leaves 0.75, so the lower is
      // scaled to 0.75 and the rest placement gets nothing. Rotation and position are counted
      // apart, as a clip may key only one.
      const float rotationScale = rotationSum > rotationLeft ? rotationLeft / rotationSum : 1.0f;
      const float positionScale = positionSum > positionLeft ? positionLeft / positionSum : 1.0f;
      for (size_t k = i; k < end; ++k) {
        const auto& c = *poses[k].channel;
        size_t a = 0, z = 0;
        float f = 0;
        between(c.times, poses[k].time, a, z, f);
        // `z` is the later of the two keys, so checking it covers `a` too.
        if (!c.rotations.empty() && z < c.rotations.size()) {
          glm::quat q = glm::slerp(c.rotations[a], c.rotations[z], f);
          const float w = poses[k].weight * rotationScale;
          // Quaternions added on one side of the sphere, so that opposite signs do not cancel.
          glm::vec4 v(q.x, q.y, q.z, q.w);
          if (glm::dot(v, rotation) < 0) v = -v;
          rotation += v * w;
        }
        if (!c.positions.empty() && z < c.positions.size())
          position += glm::mix(c.positions[a], c.positions[z], f) * (poses[k].weight * positionScale);
      }
      rotationLeft -= std::min(rotationLeft, rotationSum);
      positionLeft -= std::min(positionLeft, positionSum);
      i = end;
    }
    const glm::quat rest = b->restRotation;
    glm::vec4 r(rest.x, rest.y, rest.z, rest.w);
    if (glm::dot(r, rotation) < 0) r = -r;
    rotation += r * rotationLeft;
    // A sum of weighted quaternions is not of unit length, so it is normalised first; a sum of
    // zero leaves the bone's rotation as it is.
    const float len = glm::length(rotation);
    if (len > 0) t->setLocalRotation(glm::quat(rotation.w / len, rotation.x / len, rotation.y / len, rotation.z / len));
    t->setLocalPosition(position + b->restPosition * positionLeft);
  }
}

// A copy joins the list at its own Awake, not in its constructor.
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
      // A clip of a bundle, with its channels: under its own name, or the one given.
      if (auto source = c.find("source"); source != c.end() && source->is_string())
        if (auto kept = AnimationClip::Kept(source->get<std::string>())) {
          a->AddClip(kept, c.value("name", kept->name));
          continue;
        }
      // An entry without a kept source becomes a clip of name, length and wrap mode only: it plays
      // and ends on time but moves no bone.
      auto made = std::make_shared<AnimationClip>();
      made->name = c.value("name", std::string());
      made->length = c.value("length", 0.0f);
      made->wrapMode = wrapModeFromName(c.value("wrapMode", std::string()));
      if (made->name.empty()) continue;
      std::string name = made->name;
      a->AddClip(std::move(made), std::move(name));
    }
  }
  // Looked up among the clips just added, so it must come after them; an unknown name leaves no
  // default clip.
  if (auto it = params.find("clip"); it != params.end() && it->is_string()) a->clip = a->GetClip(it->get<std::string>());
  a->playAutomatically = params.value("playAutomatically", true);
  return a;
}

}  // namespace lumivale::engine
