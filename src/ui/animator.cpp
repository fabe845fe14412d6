/*
 * Runs a state machine over its own copy of a controller: Update advances the time and tests the
 * transitions against the parameter values, and enter is the one way into a state, shared by
 * OnEnable, Play and Update. values_ runs parallel to controller_.parameters, so an index found in
 * one is used in the other. current_ points into controller_.states and is reset whenever the
 * controller is replaced.
 */
#include "ui/animator.h"

#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/time.h"

namespace lumivale::ui {

void Animator::setController(AnimatorController controller) {
  controller_ = std::move(controller);
  values_.clear();
  for (const auto& p : controller_.parameters) values_.push_back(p.defaultValue);
  // The old state belonged to the replaced controller, so it is dropped without running its exit
  // hooks.
  current_ = nullptr;
  time_ = 0;
  if (isActiveAndEnabled()) OnEnable();
}

// Enabling again restarts from the default state and keeps the parameter values; a state still
// current from before gets its exit hooks first.
void Animator::OnEnable() {
  if (controller_.states.empty()) return;
  const AnimatorState* start = controller_.findState(controller_.defaultState);
  // An empty or unknown default name falls back to the first state.
  enter(start ? start : &controller_.states.front(), 0);
}

float Animator::normalizedTime() const {
  if (!current_) return 0;
  // A state of length 0 counts as fully played, which avoids a division by zero.
  return current_->length > 0 ? time_ / current_->length : 1.0f;
}

AnimatorStateInfo Animator::info() const {
  AnimatorStateInfo i;
  if (!current_) return i;
  i.name = current_->name;
  i.length = current_->length;
  i.normalizedTime = normalizedTime();
  return i;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const { return info(); }

void Animator::enter(const AnimatorState* state, float normalizedTime) {
  if (current_) {
    // Taken while current_ and time_ still describe the old state, so the exit hooks learn how far
    // it had played.
    const AnimatorStateInfo leaving = info();
    // By index and by copy of the pointer: a hook may change the controller.
    const AnimatorState* old = current_;
    for (size_t i = 0; i < old->behaviours.size(); ++i) {
      auto hook = old->behaviours[i];
      engine::Engine::guard(this, "OnStateExit", [&] { hook->OnStateExit(*this, leaving); });
    }
  }
  current_ = state;
  // Normalized time is a fraction of the length: 0.5 in a state of 2 seconds starts at 1 second.
  time_ = state->length * normalizedTime;
  const AnimatorStateInfo entered = info();
  for (size_t i = 0; i < state->behaviours.size(); ++i) {
    auto hook = state->behaviours[i];
    engine::Engine::guard(this, "OnStateEnter", [&] { hook->OnStateEnter(*this, entered); });
  }
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
  const AnimatorState* state = controller_.findState(stateName);
  if (!state) {
    engine::Debug::LogWarning("Animator.Play: no state \"" + stateName + "\" on \"" + gameObject().name() + "\"");
    return;
  }
  enter(state, normalizedTime);
}

const int* Animator::parameter(const std::string& name) const {
  for (size_t i = 0; i < controller_.parameters.size(); ++i)
    if (controller_.parameters[i].name == name) return &values_[i];
  return nullptr;
}

// The setters need both name and type to match: SetBool on an Int parameter logs a warning and
// changes nothing. The const lookup ignores the type and is silent.
int* Animator::parameter(const std::string& name, AnimatorParameter::Type type) {
  for (size_t i = 0; i < controller_.parameters.size(); ++i)
    if (controller_.parameters[i].name == name && controller_.parameters[i].type == type) return &values_[i];
  engine::Debug::LogWarning("Animator: no parameter \"" + name + "\" of that type on \"" + gameObject().name() + "\"");
  return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (int* v = parameter(name, AnimatorParameter::Type::Bool)) *v = value ? 1 : 0;
}
bool Animator::GetBool(const std::string& name) const {
  const int* v = parameter(name);
  return v && *v != 0;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (int* v = parameter(name, AnimatorParameter::Type::Int)) *v = value;
}
int Animator::GetInteger(const std::string& name) const {
  const int* v = parameter(name);
  return v ? *v : 0;
}
void Animator::SetTrigger(const std::string& name) {
  // Stays set across frames until a transition that tests it fires or ResetTrigger clears it.
  if (int* v = parameter(name, AnimatorParameter::Type::Trigger)) *v = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  if (int* v = parameter(name, AnimatorParameter::Type::Trigger)) *v = 0;
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
  for (const auto& c : t.conditions) {
    const int* v = parameter(c.parameter);
    // An unknown parameter blocks the transition in every mode, even IfNot.
    if (!v) return false;
    bool ok = false;
    switch (c.mode) {
      case AnimatorCondition::Mode::If: ok = *v != 0; break;
      case AnimatorCondition::Mode::IfNot: ok = *v == 0; break;
      // Strict: with a threshold of 2, a value of 3 holds and 2 does not.
      case AnimatorCondition::Mode::Greater: ok = *v > c.threshold; break;
      case AnimatorCondition::Mode::Less: ok = *v < c.threshold; break;
      case AnimatorCondition::Mode::Equals: ok = *v == c.threshold; break;
      case AnimatorCondition::Mode::NotEqual: ok = *v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::consumeTriggers(const AnimatorTransition& t) {
  for (const auto& c : t.conditions)
    for (size_t i = 0; i < controller_.parameters.size(); ++i)
      if (controller_.parameters[i].name == c.parameter && controller_.parameters[i].type == AnimatorParameter::Type::Trigger)
        values_[i] = 0;
}

void Animator::Update() {
  if (!current_) return;
  // A state that does not loop holds its last pose; its time keeps counting for exit times.
  time_ += float(engine::Time::deltaTime()) * speed;
  // Transitions from any state first, then those of the current state; one per frame.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& t : controller_.transitions) {
      const bool anyState = t.from.empty();
      // Pass 0 takes the transitions with an empty `from`, pass 1 the others; within a pass the
      // list order decides.
      if ((pass == 0) != anyState) continue;
      if (!anyState && t.from != current_->name) continue;
      // Otherwise a condition that keeps holding would restart the state every frame.
      if (anyState && t.to == current_->name) continue;
      // With a length of 2 seconds and an exitTime of 0.75, this lets the transition through from
      // 1.5 seconds on.
      if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
      // With neither an exit time nor a condition, nothing would ever hold it back, so it is never
      // taken.
      if (!t.hasExitTime && t.conditions.empty()) continue;
      if (!conditionsHold(t)) continue;
      const AnimatorState* next = controller_.findState(t.to);
      // Skipped before the triggers are used up, so they remain for another transition.
      if (!next) continue;
      // Comes before enter, so that a trigger set again by a hook is not cleared.
      consumeTriggers(t);
      enter(next, 0);
      return;
    }
  }
}

}  // namespace lumivale::ui
