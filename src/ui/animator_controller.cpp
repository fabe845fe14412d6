/*
 * Fills a controller's lists, looks up its states by name and builds the popup preset.
 */
#include "ui/animator_controller.h"

namespace lumivale::ui {

AnimatorState& AnimatorController::AddState(std::string name, float length, bool loop) {
  states.push_back({std::move(name), length, loop, {}});
  // The reference lasts only until the next AddState, which may move the vector's elements.
  return states.back();
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
  transitions.push_back({std::move(from), std::move(to), {}, false, 1});
  return transitions.back();
}

void AnimatorController::AddParameter(std::string name, AnimatorParameter::Type type, int defaultValue) {
  parameters.push_back({std::move(name), type, defaultValue});
}

const AnimatorState* AnimatorController::findState(const std::string& name) const {
  // Of states with the same name, the first added wins.
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// No transitions are added, so "Close" is reached only through Animator::Play.
AnimatorController AnimatorController::OpenClose(float openLength, float closeLength) {
  AnimatorController c;
  c.AddState("Open", openLength);
  c.AddState("Close", closeLength);
  c.defaultState = "Open";
  return c;
}

}  // namespace lumivale::ui
