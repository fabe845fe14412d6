#pragma once
// A value between a minimum and a maximum, picked by pressing or dragging along the slider's
// rectangle. The fill rectangle covers the part up to the value and the handle sits at the value.

#include "ui/event.h"
#include "ui/rect_transform.h"
#include "ui/selectable.h"

namespace lumivale::ui {

class Slider final : public Selectable, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  void setRange(float min, float max);
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool on);
  Direction direction = Direction::LeftToRight;

  float value() const { return value_; }
  // Clamped to the range (and rounded with whole numbers); raises `onValueChanged` on a change.
  void setValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float v);

  engine::Ref<RectTransform> fillRect;
  engine::Ref<RectTransform> handleRect;
  Event<float> onValueChanged;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void set(float v, bool notify);
  void updateVisuals();
  void pickAt(const PointerEventData& eventData);

  float minValue_ = 0, maxValue_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
};

}  // namespace lumivale::ui
