/*
 * Turns a controller's state into an animation that is played every frame. FromScene fills the
 * optional clip records from JSON, and kRows ties each state to a play operation and its record.
 * EvaluateState stores the operation in animationState and reports the state to continue with, and
 * LateUpdate then runs the stored operation. The operations go through crossFade or play, which
 * find the engine's animation state through a small cache. EvaluateState has to come before
 * LateUpdate in a frame, because its clip-end test relies on what the previous frame played.
 */
#include "scene/avatars/animation_manager.h"

#include <array>

#include <nlohmann/json.hpp>

#include "engine/game_object.h"

namespace lumivale {
namespace {
using M = AnimationManager;
using R1 = std::optional<M::AnimationType01> M::*;
using R2 = std::optional<M::AnimationType02> M::*;

constexpr float kCrossFadeSeconds = 0.3f;

// At most one of first and second is set, and it must be the record that play uses: EvaluateState
// starts the clip through play but tests its end through the record. A row of three nulls selects
// nothing.
struct StateRow {
  M::AnimationHandle play;
  R1 first;
  R2 second;
};

// Indexed by ControlAnimationState.
const std::array<StateRow, kControlAnimationStateCount> kRows = {{
    {&M::Idle, &M::change_idle, nullptr},
    {&M::Walk, nullptr, &M::walk},
    {&M::sitChair, nullptr, &M::sit_chair},
    {&M::sitChairIdle, &M::sit_chair_idle, nullptr},
    {&M::sitChairUp, nullptr, &M::sit_chair_up},
    {nullptr, nullptr, nullptr},  // change_action
    {&M::HandstandPrepare, nullptr, &M::handsstand_prepare},
    {&M::Handstand, &M::handstand, nullptr},
    {&M::HandsstandUp, nullptr, &M::handsstand_up},
    {&M::PushupPrepare, &M::pushup_prepare, nullptr},
    {&M::PushupFinish, &M::pushup_finish, nullptr},
    {&M::PushUp, nullptr, &M::push_up},
    {&M::TrunroundPrepare, &M::trunrount_prepare, nullptr},
    {&M::TrunroundFinish, &M::trunrount_finish, nullptr},
    {&M::Trunround, nullptr, &M::trunround},
    {&M::PsyPrepare, &M::psy_prepare, nullptr},
    {&M::PsyFinish, &M::psy_finish, nullptr},
    {&M::Psy, nullptr, &M::psy},
    {&M::ThomasPrepare, &M::thomas_prepare, nullptr},
    {&M::ThomasFinish, &M::thomas_finish, nullptr},
    {&M::Thomas, nullptr, &M::thomas},
    {&M::Flip, nullptr, &M::flip},
    {&M::Carpjump, nullptr, &M::carpjump},
    {&M::Fly, nullptr, &M::fly},
    {&M::Run, nullptr, &M::run},
    {&M::Pickup, nullptr, &M::pickup},
    {nullptr, nullptr, nullptr},  // dance: the composed dance plays its own clips
    {&M::Pingtang, nullptr, &M::pingtang},
    {&M::Zuodi, nullptr, &M::zuodi},
    {&M::CeshuiA, nullptr, &M::csa},
    {&M::CeshuiB, nullptr, &M::csb},
    {&M::Jump, nullptr, &M::jump},
    {&M::Qiuhun, nullptr, &M::qiuhun},
    {&M::Yc15, nullptr, &M::yc15},
    {&M::Yc16, nullptr, &M::yc16},
    {&M::Yc17, nullptr, &M::yc17},
    {&M::Yc18, nullptr, &M::yc18},
    {&M::Yc19, nullptr, &M::yc19},
    {&M::Yc20, nullptr, &M::yc20},
    {&M::Yc21, nullptr, &M::yc21},
    {&M::Yc22, nullptr, &M::yc22},
}};

struct NamedFirst {
  const char* name;
  R1 record;
};
struct NamedSecond {
  const char* name;
  R2 record;
};
// The strings are the JSON keys FromScene looks for, so their spelling must stay in step with the
// data: a key that doesn't match leaves its record empty without an error. The array size must
// equal the number of entries, since a surplus entry would have a null name.
const std::array<NamedFirst, 13> kFirstKind = {{
    {"idle", &M::idle},
    {"sit_chair_idle", &M::sit_chair_idle},
    {"change_idle", &M::change_idle},
    {"handstand", &M::handstand},
    {"hug", &M::hug},
    {"thomas_prepare", &M::thomas_prepare},
    {"thomas_finish", &M::thomas_finish},
    {"pushup_prepare", &M::pushup_prepare},
    {"pushup_finish", &M::pushup_finish},
    {"trunrount_prepare", &M::trunrount_prepare},
    {"trunrount_finish", &M::trunrount_finish},
    {"psy_prepare", &M::psy_prepare},
    {"psy_finish", &M::psy_finish},
}};
const std::array<NamedSecond, 29> kSecondKind = {{
    {"walk", &M::walk},       {"sit_chair", &M::sit_chair},
    {"sit_chair_up", &M::sit_chair_up},   {"change_action", &M::change_action},
    {"handsstand_prepare", &M::handsstand_prepare}, {"handsstand_up", &M::handsstand_up},
    {"push_up", &M::push_up}, {"trunround", &M::trunround},
    {"psy", &M::psy},         {"thomas", &M::thomas},
    {"flip", &M::flip},       {"carpjump", &M::carpjump},
    {"fly", &M::fly},         {"run", &M::run},
    {"pickup", &M::pickup},   {"pingtang", &M::pingtang},
    {"zuodi", &M::zuodi},     {"csa", &M::csa},
    {"csb", &M::csb},         {"jump", &M::jump},
    {"qiuhun", &M::qiuhun},   {"yc15", &M::yc15},
    {"yc16", &M::yc16},       {"yc17", &M::yc17},
    {"yc18", &M::yc18},       {"yc19", &M::yc19},
    {"yc20", &M::yc20},       {"yc21", &M::yc21},
    {"yc22", &M::yc22},
}};

// There is no range check: the state must be below kControlAnimationStateCount, and the rows must
// keep the order of the enum.
const StateRow& row(ControlAnimationState state) { return kRows[static_cast<size_t>(state)]; }

// The follow-up states whose play operation EvaluateState selects in the same frame in which the
// previous clip ends.
bool isLoopState(ControlAnimationState s) {
  using S = ControlAnimationState;
  return s == S::Sit_Chair_Idle || s == S::handstand || s == S::push_up || s == S::trunround || s == S::psy ||
         s == S::thomas;
}
}  // namespace

engine::Animation* AnimationManager::clips() const { return gameObject().GetComponent(clips_); }

// Finds the state by clip name once, then by the clip's address. The cached pointers hold only for
// one clipsVersion, so a change in the component's clips empties the cache before it is searched.
engine::AnimationState* AnimationManager::stateOf(engine::Animation& anim, const engine::AnimationClip& clip) {
  if (cache_.version != anim.clipsVersion()) {
    cache_.entries.clear();
    cache_.version = anim.clipsVersion();
  }
  for (const auto& [c, state] : cache_.entries)
    if (c == &clip) return state;
  engine::AnimationState* state = anim[clip.name];
  // A miss is not cached, so a clip the component receives later is found on a later call.
  if (state) cache_.entries.emplace_back(&clip, state);
  return state;
}

void AnimationManager::crossFade(const std::optional<AnimationType01>& record) {
  if (!record || !record->animation) return;
  engine::Animation* anim = clips();
  if (!anim) return;
  engine::AnimationState* state = stateOf(*anim, *record->animation);
  if (!state) return;
  anim->CrossFade(*state, kCrossFadeSeconds);
  // Set again on every call, so a changed speedAnimation takes effect the next time the selection
  // runs.
  state->speed = record->speedAnimation;
}

void AnimationManager::play(const std::optional<AnimationType02>& record) {
  if (!record || !record->animation) return;
  engine::Animation* anim = clips();
  if (!anim) return;
  engine::AnimationState* state = stateOf(*anim, *record->animation);
  if (!state) return;
  anim->Play(*state);
  // With speedTuning the value works inversely: 0.75 gives 0.375 / 0.75 = 0.5, and 1.5 gives 0.25.
  // Zero gives speed 0 instead of a division by zero.
  if (!record->speedTuning)
    state->speed = record->speedAnimation;
  else
    state->speed = record->speedAnimation != 0 ? 0.375f / record->speedAnimation : 0.0f;
}

// Plays change_idle, not the idle record; the first row of kRows names the same one.
void AnimationManager::Idle() { crossFade(change_idle); }
void AnimationManager::Walk() { play(walk); }
void AnimationManager::sitChair() { play(sit_chair); }
void AnimationManager::sitChairIdle() { crossFade(sit_chair_idle); }
void AnimationManager::sitChairUp() { play(sit_chair_up); }
void AnimationManager::HandstandPrepare() { play(handsstand_prepare); }
void AnimationManager::Handstand() { crossFade(handstand); }
void AnimationManager::HandsstandUp() { play(handsstand_up); }
void AnimationManager::PushupPrepare() { crossFade(pushup_prepare); }
void AnimationManager::PushupFinish() { crossFade(pushup_finish); }
void AnimationManager::PushUp() { play(push_up); }
void AnimationManager::TrunroundPrepare() { crossFade(trunrount_prepare); }
void AnimationManager::TrunroundFinish() { crossFade(trunrount_finish); }
void AnimationManager::Trunround() { play(trunround); }
void AnimationManager::PsyPrepare() { crossFade(psy_prepare); }
void AnimationManager::PsyFinish() { crossFade(psy_finish); }
void AnimationManager::Psy() { play(psy); }
void AnimationManager::ThomasPrepare() { crossFade(thomas_prepare); }
void AnimationManager::ThomasFinish() { crossFade(thomas_finish); }
void AnimationManager::Thomas() { play(thomas); }
void AnimationManager::Flip() { play(flip); }
void AnimationManager::Carpjump() { play(carpjump); }
void AnimationManager::Fly() { play(fly); }
// Only a missing record falls back to walk. A run record without a clip still counts as present,
// and then nothing is played.
void AnimationManager::Run() { play(run ? run : walk); }
void AnimationManager::Pickup() { play(pickup); }
void AnimationManager::Pingtang() { play(pingtang); }
void AnimationManager::Zuodi() { play(zuodi); }
void AnimationManager::CeshuiA() { play(csa); }
void AnimationManager::CeshuiB() { play(csb); }
void AnimationManager::Jump() { play(jump); }
void AnimationManager::Qiuhun() { play(qiuhun); }
void AnimationManager::Yc15() { play(yc15); }
void AnimationManager::Yc16() { play(yc16); }
void AnimationManager::Yc17() { play(yc17); }
void AnimationManager::Yc18() { play(yc18); }
void AnimationManager::Yc19() { play(yc19); }
void AnimationManager::Yc20() { play(yc20); }
void AnimationManager::Yc21() { play(yc21); }
void AnimationManager::Yc22() { play(yc22); }
// No row of kRows refers to this operation, so EvaluateState never selects it; a caller has to run
// it or store it in animationState.
void AnimationManager::Hug() { crossFade(hug); }

// A missing component, an unknown name and a disabled state all count as not playing. The end
// itself is excluded: a normalised time of 1.0 gives false.
bool AnimationManager::AnimationStillPlaying(std::string_view name) const {
  engine::Animation* anim = clips();
  if (!anim) return false;
  const engine::AnimationState* s = anim->state(std::string(name));
  return s && s->enabled() && s->normalizedTime() < 1.0f;
}

AnimationManager::AnimationHandle AnimationManager::PlayOperationFor(ControlAnimationState state) {
  return row(state).play;
}

// The record's shared pointer owns the clip, so the returned pointer must not be kept beyond a
// change of that record.
const engine::AnimationClip* AnimationManager::ClipFor(ControlAnimationState state) const {
  const StateRow& r = row(state);
  if (r.first) {
    const auto& record = this->*r.first;
    return record ? record->animation.get() : nullptr;
  }
  if (r.second) {
    const auto& record = this->*r.second;
    return record ? record->animation.get() : nullptr;
  }
  return nullptr;
}

AnimationManager::Evaluation AnimationManager::EvaluateState(ControlAnimationState state) {
  Evaluation out{state};
  const AnimationHandle playOp = PlayOperationFor(state);
  if (!playOp) return out;  // the previous selection keeps running
  // Stored before the clip tests, so LateUpdate plays the state this frame even when the returned
  // state is already the next one.
  animationState = playOp;
  const std::optional<ControlAnimationState> atEnd = StateAtClipEnd(state);
  if (!atEnd) return out;
  // Set ahead of the clip test, so the controller gets the request even when the missing clip
  // sends it to Idle.
  if (state == ControlAnimationState::run) out.stopAgent = true;
  const engine::AnimationClip* clip = ClipFor(state);
  if (!clip) {
    // Only the returned state changes here. The Idle operation is selected once the controller
    // passes Idle to a later evaluation.
    out.state = ControlAnimationState::Idle;
    out.dropSeatTargets = true;
    return out;
  }
  // The selection has not played yet this frame, so a clip that never started counts as done.
  if (AnimationStillPlaying(clip->name)) return out;
  out.state = *atEnd;
  // A loop state replaces the finished clip's operation at once, so LateUpdate does not start that
  // clip again. For other follow-ups the old operation stays selected until a later evaluation.
  if (isLoopState(*atEnd)) animationState = PlayOperationFor(*atEnd);
  return out;
}

void AnimationManager::LateUpdate() {
  // Null until something has been selected, so a fresh component plays nothing.
  if (animationState) (this->*animationState)();
}

// The component is added even when params is not an object; its records then stay empty and its
// play operations do nothing. Missing keys take the defaults given here, but a value of the wrong
// JSON type makes value() throw.
engine::Component* AnimationManager::FromScene(engine::GameObject& object, const nlohmann::json& params) {
  auto* manager = object.AddComponent<AnimationManager>();
  if (!params.is_object()) return manager;
  const engine::Animation* anim = object.GetComponent<engine::Animation>();
  const auto clipNamed = [anim](const nlohmann::json& record) -> std::shared_ptr<const engine::AnimationClip> {
    if (!record.is_object()) return nullptr;
    const std::string name = record.value("animation", std::string());
    if (name.empty()) return nullptr;
    // The object may have no animation component yet; the clip made below then carries only the
    // name, which is what stateOf looks up.
    if (anim)
      if (auto clip = anim->GetClip(name)) return clip;
    // Clips are played by name: the animation component may receive it later.
    return std::make_shared<const engine::AnimationClip>(engine::AnimationClip{name, 0, engine::WrapMode::Default});
  };
  // An entry that is absent or not an object leaves the record empty. An object without a clip
  // name still creates a record, with a null clip.
  for (const auto& [name, member] : kFirstKind) {
    auto it = params.find(name);
    if (it == params.end() || !it->is_object()) continue;
    manager->*member = AnimationType01{clipNamed(*it), it->value("speedAnimation", 1.0f)};
  }
  for (const auto& [name, member] : kSecondKind) {
    auto it = params.find(name);
    if (it == params.end() || !it->is_object()) continue;
    // For example, speedAnimation 0.75 with speedTuning true is stored unchanged; play turns it
    // into speed 0.5.
    manager->*member = AnimationType02{clipNamed(*it), it->value("speedAnimation", 1.0f), it->value("speedTuning", false)};
  }
  return manager;
}

}  // namespace lumivale
