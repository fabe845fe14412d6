/*
 * Keeps a value within a range and shows it through the anchors of a fill and a handle rectangle.
 * Presses and drags go through pickAt, which turns the pointer's place into a fraction, then
 * through setNormalizedValue and setValue to set. The range and whole-number setters end in set as
 * well, the one place that stores the value, refreshes the visuals and raises the event.
 */
#include "ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"

namespace lumivale::ui {
namespace {
bool vertical(Slider::Direction d) { return d == Slider::Direction::BottomToTop || d == Slider::Direction::TopToBottom; }
bool reversed(Slider::Direction d) { return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom; }
}  // namespace

// Applies the present value again, which may move it into the new range and raise the event.
void Slider::setRange(float min, float max) {
  minValue_ = min;
  maxValue_ = max;
  set(value_, true);
}

void Slider::setWholeNumbers(bool on) {
  wholeNumbers_ = on;
  set(value_, true);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::SetValueWithoutNotify(float v) { set(v, false); }

void Slider::set(float v, bool notify) {
  // The limits may be given in either order, while std::clamp needs the lower one first.
  const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  if (v == value_) {
    // The value may be the same while the range is new: 0.5 is half of 0 to 1 but a quarter of 0
    // to 2.
    updateVisuals();
    return;
  }
  value_ = v;
  updateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  // Equal limits would make this 0 / 0.
  if (maxValue_ == minValue_) return 0;
  return (value_ - minValue_) / (maxValue_ - minValue_);
}

void Slider::setNormalizedValue(float v) { setValue(minValue_ + (maxValue_ - minValue_) * std::clamp(v, 0.0f, 1.0f)); }

void Slider::updateVisuals() {
  const int axis = vertical(direction) ? 1 : 0;
  const float n = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    glm::vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
    // Only the anchors along the slider's axis change. At 0.25 the fill spans 0 to 0.25, or 0.75
    // to 1 when reversed, with the handle at 0.75.
    lo[axis] = reversed(direction) ? 1 - n : 0;
    hi[axis] = reversed(direction) ? 1 : n;
    fill->setAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect.get()) {
    glm::vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
    lo[axis] = hi[axis] = reversed(direction) ? 1 - n : n;
    handle->setAnchors(lo, hi);
  }
}

void Slider::pickAt(const PointerEventData& eventData) {
  if (!IsInteractable()) return;
  auto* rt = gameObject().GetComponent<RectTransform>();
  glm::vec2 local;
  if (!rt || !rt->ScreenPointToLocalPoint(eventData.position, eventData.pressEventCamera, local)) return;
  const int axis = vertical(direction) ? 1 : 0;
  const Rect r = rt->rect();
  const float extent = r.size()[axis];
  if (extent <= 0) return;
  // In a rectangle from -80 to 80, a press at 40 gives 120 / 160 = 0.75, and 0.25 when reversed. A
  // drag beyond the ends stays at 0 or 1.
  float n = std::clamp((local[axis] - r.min()[axis]) / extent, 0.0f, 1.0f);
  if (reversed(direction)) n = 1 - n;
  setNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  // The base call keeps the pressed state that isPointerDown reports.
  Selectable::OnPointerDown(eventData);
  pickAt(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) { pickAt(eventData); }

void Slider::RemapReferences(const engine::CloneMap& map) {
  Selectable::RemapReferences(map);
  map.remapInPlace(fillRect);
  map.remapInPlace(handleRect);
}

}  // namespace lumivale::ui
