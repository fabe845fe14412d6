#pragma once
// A panel's animator: plays the states of its controller on game time, one layer. When enabled it
// starts in the controller's default state; `Play` jumps to a state; transitions are checked
// every frame. The exit hooks of a state run when it is left, then the enter hooks of the next.

#include <string>
#include <vector>

#include "engine/component.h"
#include "ui/animator_controller.h"

namespace lumivale::ui {

class Animator final : public engine::Behaviour {
 public:
  Animator() = default;
  // A copy has the controller and the parameter values; it enters its default state when enabled.
  Animator(const Animator& other)
      : Behaviour(other), speed(other.speed), controller_(other.controller_), values_(other.values_) {}

  const AnimatorController& controller() const { return controller_; }
  // Takes the controller and its parameters' defaults; an enabled animator enters the default state.
  void setController(AnimatorController controller);
  float speed = 1;

  // Jumps to the state at `normalizedTime`; an unknown state is logged and changes nothing.
  void Play(const std::string& stateName, float normalizedTime = 0);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  bool hasState() const { return current_ != nullptr; }

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);


 protected:
  void OnEnable() override;
  void Update() override;

 private:
  int* parameter(const std::string& name, AnimatorParameter::Type type);
  const int* parameter(const std::string& name) const;
  bool conditionsHold(const AnimatorTransition& t) const;
  void consumeTriggers(const AnimatorTransition& t);
  void enter(const AnimatorState* state, float normalizedTime);
  AnimatorStateInfo info() const;
  float normalizedTime() const;

  AnimatorController controller_;
  std::vector<int> values_;  // one per controller parameter
  const AnimatorState* current_ = nullptr;
  float time_ = 0;  // seconds into the current state
};

}  // namespace lumivale::ui
