#pragma once
// Keeps at most one of its toggles on (exactly one unless switching all off is allowed).

#include <vector>

#include "engine/component.h"

namespace lumivale::ui {

class Toggle;

class ToggleGroup final : public engine::Behaviour {
 public:
  ToggleGroup() = default;
  // The toggles of a copy join it as they are enabled.
  ToggleGroup(const ToggleGroup& other) : Behaviour(other), allowSwitchOff(other.allowSwitchOff) {}

  bool allowSwitchOff = false;

  // A toggle joins while it is enabled on an active object.
  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  // Turns every other registered toggle off.
  void NotifyToggleOn(Toggle* toggle);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff();


 private:
  std::vector<engine::Ref<Toggle>> toggles_;
};

}  // namespace lumivale::ui
