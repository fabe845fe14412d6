#pragma once
// An on/off switch. A tap flips it, except that a toggle that is on in a group that does not
// allow all off stays on. Its check mark is shown while on.

#include "ui/event.h"
#include "ui/selectable.h"

namespace lumivale::ui {

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  bool isOn() const { return isOn_; }
  // Raises `onValueChanged` when the value changes; turning on informs the group.
  void setIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return group_.get(); }
  void setGroup(ToggleGroup* group);

  engine::Ref<Graphic> graphic;  // the check mark
  Event<bool> onValueChanged;

  void OnPointerClick(PointerEventData& eventData) override;
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void set(bool on, bool notify);
  void showGraphic();

  bool isOn_ = false;
  engine::Ref<ToggleGroup> group_;
};

}  // namespace lumivale::ui
