#pragma once
// Sizes set by hand for the layout of an object: minimum, preferred and flexible width and height
// (negative: no say), or left out of its group's layout altogether. It outranks what the object's
// text or group would ask for.

#include "engine/component.h"
#include "ui/layout_interfaces.h"

namespace lumivale::ui {

class LayoutElement final : public engine::Behaviour, public ILayoutElement {
 public:
  bool ignoreLayout() const { return ignoreLayout_; }
  void setIgnoreLayout(bool v) { set(ignoreLayout_, v); }
  float minWidth() const override { return min_[0]; }
  float minHeight() const override { return min_[1]; }
  float preferredWidth() const override { return preferred_[0]; }
  float preferredHeight() const override { return preferred_[1]; }
  float flexibleWidth() const override { return flexible_[0]; }
  float flexibleHeight() const override { return flexible_[1]; }
  int layoutPriority() const override { return priority_; }
  void setMinWidth(float v) { set(min_[0], v); }
  void setMinHeight(float v) { set(min_[1], v); }
  void setPreferredWidth(float v) { set(preferred_[0], v); }
  void setPreferredHeight(float v) { set(preferred_[1], v); }
  void setFlexibleWidth(float v) { set(flexible_[0], v); }
  void setFlexibleHeight(float v) { set(flexible_[1], v); }
  void setLayoutPriority(int v) { set(priority_, v); }


 protected:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }

 private:
  template <class T>
  void set(T& field, T value) {
    if (field == value) return;
    field = value;
    SetDirty();
  }
  void SetDirty();

  bool ignoreLayout_ = false;
  float min_[2] = {-1, -1};
  float preferred_[2] = {-1, -1};
  float flexible_[2] = {-1, -1};
  int priority_ = 1;
};

}  // namespace lumivale::ui
