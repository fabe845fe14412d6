/*
 * Tracks the enabled toggles that name this group and switches the rest off when one turns on.
 * Changes go through Toggle::setIsOn(), so each toggle turned off raises its own event.
 */
#include "ui/toggle_group.h"

#include <algorithm>

#include "engine/game_object.h"
#include "ui/toggle.h"

namespace lumivale::ui {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  if (!toggle) return;
  for (const auto& t : toggles_)
    if (t.get() == toggle) return;
  toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  // Also sweeps out entries whose toggle no longer exists.
  std::erase_if(toggles_, [toggle](const engine::Ref<Toggle>& t) { return !t.get() || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
  // Walked by index because event handlers may register toggles and reallocate the vector.
  for (size_t i = 0; i < toggles_.size(); ++i) {
    Toggle* t = toggles_[i].get();
    if (t && t != toggle && t->isOn()) t->setIsOn(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const engine::Ref<Toggle>& t) { return t.get() && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const auto& t : toggles_)
    if (t.get() && t->isOn()) out.push_back(t.get());
  return out;
}

void ToggleGroup::SetAllTogglesOff() {
  const bool old = allowSwitchOff;
  // Without this, the last toggle on would refuse to turn off.
  allowSwitchOff = true;
  for (size_t i = 0; i < toggles_.size(); ++i)
    if (Toggle* t = toggles_[i].get()) t->setIsOn(false);
  allowSwitchOff = old;
}

}  // namespace lumivale::ui
