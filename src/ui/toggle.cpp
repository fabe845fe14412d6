/*
 * Holds an on/off value, mirrors it in the check mark's alpha and keeps its group informed. Taps
 * and both setters end in set(), which may refuse a change, and an enabled toggle is registered
 * with its group until disabled.
 */
#include "ui/toggle.h"

#include "engine/game_object.h"
#include "ui/toggle_group.h"

namespace lumivale::ui {

void Toggle::OnEnable() {
  if (ToggleGroup* g = group_.get()) g->RegisterToggle(this);
  showGraphic();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::setGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = group;
  // An inactive toggle only remembers the group; OnEnable() registers it later.
  if (group && isActiveAndEnabled()) {
    group->RegisterToggle(this);
    if (isOn_) group->NotifyToggleOn(this);
  }
}

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
  if (isOn_ == on) return;
  ToggleGroup* g = group_.get();
  // The last toggle on in a group that must keep one stays on.
  if (!on && g && !g->allowSwitchOff && isActiveAndEnabled()) {
    bool otherOn = false;
    for (Toggle* t : g->ActiveToggles()) otherOn = otherOn || t != this;
    if (!otherOn) return;
  }
  // Must be stored before the group is told: turning the others off comes back through set(),
  // which lets the last one go only if it finds this toggle on. The others' events therefore run
  // before this one's.
  isOn_ = on;
  showGraphic();
  if (on && g && isActiveAndEnabled()) g->NotifyToggleOn(this);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::showGraphic() {
  if (Graphic* g = graphic.get()) g->SetAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  setIsOn(!isOn_);
}

void Toggle::RemapReferences(const engine::CloneMap& map) {
  Selectable::RemapReferences(map);
  map.remapInPlace(graphic);
  map.remapInPlace(group_);
}

}  // namespace lumivale::ui
