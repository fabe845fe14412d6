/*
 * Moves a content rectangle by pointer drags or to a normalized position, and brings it back to
 * the viewport's edges. Measurements are made in the viewport's local space: viewBounds and
 * contentBounds feed calculateOffset, which tells how far the content must move to close a gap at
 * an edge. OnBeginDrag records the starting points that OnDrag builds on, and LateUpdate corrects
 * the content only while no drag is on. LateUpdate also compares the content with the state kept
 * by updatePrevData and raises onValueChanged, so the methods that move the content do not raise
 * it themselves.
 */
#include "ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace lumivale::ui {
namespace {

// Turns a pull past an edge into the smaller stretch that is shown, which grows ever more slowly
// and stays below viewSize. A pull of -100 in a view of 200 gives 1 - 1 / 1.275, about 0.216, and
// so about -43.
float rubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// The engine's critically damped spring towards a target.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps the division below finite when the smoothing time is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step has passed the target, from either side. The value then lands exactly on
  // the target and the velocity becomes 0, so the spring does not swing back and forth.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0;
  }
  return output;
}

}  // namespace

void ScrollRect::Awake() { RectTransform::Of(gameObject()); }

// Takes the present state as the baseline, so that LateUpdate reports only what changes from here
// on.
void ScrollRect::OnEnable() { updatePrevData(); }

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return gameObject().GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::viewBounds() const {
  RectTransform* v = viewRect();
  if (!v) return {};
  const Rect r = v->rect();
  return {r.min(), r.max()};
}

ScrollRect::Bounds ScrollRect::contentBounds() const {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c || !v) return {};
  const auto corners = c->GetWorldCorners();
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const auto& w : corners) {
    // Going through world space makes the content's own scale and rotation count; the result is
    // its extent along the viewport's axes.
    const glm::vec2 p(v->transform().InverseTransformPoint(w));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Content smaller than the view is treated as the view's size, placed by its pivot.
  const Bounds view = viewBounds();
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = view.size()[axis] - (hi[axis] - lo[axis]);
    if (excess > 0) {
      // In a view from 0 to 100, content from 20 to 60 with pivot 0.5 has an excess of 60 and
      // counts as -10 to 90. calculateOffset then answers 10, which centres the content instead of
      // pulling it to one edge.
      lo[axis] -= excess * c->pivot()[axis];
      hi[axis] += excess * (1 - c->pivot()[axis]);
    }
  }
  return {lo, hi};
}

// Answers the move that closes a gap between content and view edge once the content has moved by
// delta; 0 on an axis that is covered or switched off.
glm::vec2 ScrollRect::calculateOffset(glm::vec2 delta) const {
  glm::vec2 offset(0.0f);
  if (movementType == MovementType::Unrestricted) return offset;
  const Bounds view = viewBounds();
  Bounds c = contentBounds();
  const bool axes[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!axes[axis]) continue;
    // In a view from 0 to 100, content from 20 to 320 gives -20 here and is pulled left; content
    // from -250 to 50 gives a maxOffset of 50 and is pulled right.
    const float minOffset = view.min[axis] - (c.min[axis] + delta[axis]);
    const float maxOffset = view.max[axis] - (c.max[axis] + delta[axis]);
    if (minOffset < -0.001f)
      offset[axis] = minOffset;
    else if (maxOffset > 0.001f)
      offset[axis] = maxOffset;
  }
  return offset;
}

glm::vec2 ScrollRect::normalizedPosition() const {
  const Bounds view = viewBounds();
  const Bounds c = contentBounds();
  glm::vec2 out(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    // With a view from 0 to 100 and content from -50 to 250, 200 is hidden and the position is 50
    // / 200 = 0.25. With next to nothing hidden the division is avoided and the answer is 0 or 1.
    const float hidden = c.size()[axis] - view.size()[axis];
    if (hidden <= 0.0001f)
      out[axis] = view.min[axis] > c.min[axis] ? 1.0f : 0.0f;
    else
      out[axis] = (view.min[axis] - c.min[axis]) / hidden;
  }
  return out;
}

void ScrollRect::setNormalizedPosition(glm::vec2 v) {
  setNormalizedAxis(v.x, 0);
  setNormalizedAxis(v.y, 1);
}

// Works whether or not dragging is allowed on the axis, and does not clamp value, so one outside 0
// to 1 places the content past an edge.
void ScrollRect::setNormalizedAxis(float value, int axis) {
  RectTransform* c = content.get();
  if (!c) return;
  const Bounds view = viewBounds();
  const Bounds bounds = contentBounds();
  const float hidden = bounds.size()[axis] - view.size()[axis];
  // With a view from 0 to 100, 200 hidden and value 0.5, the content's low edge belongs at -100.
  const float wantedMin = view.min[axis] - value * hidden;
  glm::vec3 local = c->transform().localPosition();
  const float moved = local[axis] + wantedMin - bounds.min[axis];
  if (std::abs(local[axis] - moved) > 0.01f) {
    local[axis] = moved;
    c->transform().setLocalPosition(local);
    // Speed left from a spring back must not carry over to the new place.
    velocity_[axis] = 0;
  }
}

void ScrollRect::setContentAnchoredPosition(glm::vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  const glm::vec2 old = c->anchoredPosition();
  // A drag brings pointer movement on both axes; a locked axis keeps its old position here.
  if (!horizontal) p.x = old.x;
  if (!vertical) p.y = old.y;
  if (p != old) c->setAnchoredPosition(p);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  RectTransform* v = viewRect();
  if (!content.get() || !v) return;
  // When the pointer cannot be converted no drag begins, and OnDrag does nothing without one.
  if (!v->ScreenPointToLocalPoint(eventData.position, eventData.pressEventCamera, pointerStart_)) return;
  contentStart_ = content->anchoredPosition();
  velocity_ = glm::vec2(0.0f);
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  RectTransform* v = viewRect();
  if (!dragging_ || !content.get() || !v) return;
  glm::vec2 local;
  if (!v->ScreenPointToLocalPoint(eventData.position, eventData.pressEventCamera, local)) return;
  // Measured from the start of the drag rather than added up event by event, so the stretch
  // applied below does not build up.
  glm::vec2 position = contentStart_ + (local - pointerStart_);
  const glm::vec2 offset = calculateOffset(position - content->anchoredPosition());
  if (movementType == MovementType::Clamped) {
    position += offset;
  } else if (movementType == MovementType::Elastic) {
    const Bounds view = viewBounds();
    // First back to the edge, then out again by the damped part of the pull. An offset of -100 in
    // a view of 200 leaves the content about 43 past the edge.
    position += offset;
    for (int axis = 0; axis < 2; ++axis)
      if (offset[axis] != 0) position[axis] -= rubberDelta(offset[axis], view.size()[axis]);
  }
  setContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  const glm::vec2 offset = calculateOffset(glm::vec2(0.0f));
  if (!dragging_ && offset != glm::vec2(0.0f)) {
    glm::vec2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      // An axis without a gap is left out, so its position is not touched by the spring.
      if (offset[axis] == 0) continue;
      if (movementType == MovementType::Elastic)
        position[axis] = smoothDamp(position[axis], position[axis] + offset[axis], velocity_[axis], elasticity,
                                    float(engine::Time::unscaledDeltaTime()));
      else
        position[axis] += offset[axis];
    }
    setContentAnchoredPosition(position);
  }
  if (c->anchoredPosition() != prevPosition_ || !(contentBounds() == prevContent_) || !(viewBounds() == prevView_)) {
    // Stored before the event is raised, so that a listener that moves the content again is
    // noticed in the next LateUpdate.
    updatePrevData();
    onValueChanged.Invoke(normalizedPosition());
  }
}

void ScrollRect::updatePrevData() {
  if (RectTransform* c = content.get()) prevPosition_ = c->anchoredPosition();
  prevContent_ = contentBounds();
  prevView_ = viewBounds();
}

void ScrollRect::RemapReferences(const engine::CloneMap& map) {
  map.remapInPlace(content);
  map.remapInPlace(viewport);
}

}  // namespace lumivale::ui
