/*
 * Computes rectangles on demand from the parent's rectangle and the object's own anchors, pivot
 * and size delta. Nothing is cached: each query climbs the parents until one has no rectangle.
 * Positions, however, are stored in the Transform, so whatever moves an anchor reference must also
 * shift local positions. Setters of the four values do this through one shared routine, which then
 * passes the old and new rectangles down the tree.
 */
#include "ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/transform.h"
#include "ui/layout_rebuilder.h"

namespace lumivale::ui {

RectTransform& RectTransform::Of(engine::GameObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
  return *object.AddComponent<RectTransform>();
}

// Only the parent's size matters here, not its corner. With a 200×100 parent, anchors (0, 0) to
// (1, 1), delta (-20, -10) and a centred pivot, the size is 180×90 and the corner (-90, -45).
Rect RectTransform::rectIn(const Rect& parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot, glm::vec2 sizeDelta) {
  const glm::vec2 size = parent.size() * (aMax - aMin) + sizeDelta;
  return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::parentRect() const {
  if (engine::GameObject* p = gameObject().parent())
    if (auto* prt = p->GetComponent<RectTransform>()) return prt->rect();
  return Rect{};
}

glm::vec2 RectTransform::anchorReference(const Rect& parent) const {
  return parent.min() + parent.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

Rect RectTransform::rect() const { return rectIn(parentRect(), anchorMin_, anchorMax_, pivot_, sizeDelta_); }

glm::vec2 RectTransform::anchoredPosition() const {
  return glm::vec2(transform().localPosition()) - anchorReference(parentRect());
}

// Replaces x and y but keeps z. Unlike the setters that go through `change`, it marks no layout
// for rebuilding.
void RectTransform::setAnchoredPosition(glm::vec2 p) {
  const glm::vec2 local = anchorReference(parentRect()) + p;
  const glm::vec3 old = transform().localPosition();
  transform().setLocalPosition({local.x, local.y, old.z});
}

template <class Change>
void RectTransform::change(const Change& fn) {
  // Both must be read before `fn` runs, since they are derived from the values it changes.
  const glm::vec2 anchored = anchoredPosition();
  const Rect before = rect();
  const std::array<glm::vec2, 4> values{anchorMin_, anchorMax_, pivot_, sizeDelta_};
  fn();
  // Setting equal values ends here, so it neither moves children nor requests a layout.
  if (values == std::array<glm::vec2, 4>{anchorMin_, anchorMax_, pivot_, sizeDelta_}) return;
  // The anchor reference may have moved. In a parent spanning x -100 to 100, taking both anchors
  // from 0.5 to 0 moves it from 0 to -100, so an anchored x of 10 needs local x -90 instead of 10.
  setAnchoredPosition(anchored);
  const Rect after = rect();
  // The comparison includes the corner, so a pivot change alone reaches the children: at width
  // 100, pivot x from 0.5 to 0 moves the corner from -50 to 0.
  if (!(before == after)) childrenFollow(before, after);
  // The layout this rectangle sits in (its parent's group, its own fitter) must follow.
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}

void RectTransform::childrenFollow(const Rect& oldRect, const Rect& newRect) {
  engine::GameObject& go = gameObject();
  for (size_t i = 0; i < go.childCount(); ++i)
    if (auto* child = go.child(i)->GetComponent<RectTransform>()) child->parentChanged(oldRect, newRect);
}

// Works from the two rectangles passed in, because `parentRect()` may already report the new one.
// The recursion stops where a rectangle comes out unchanged, as with a fixed-size child whose
// anchors coincide; its descendants have nothing to follow.
void RectTransform::parentChanged(const Rect& oldParent, const Rect& newParent) {
  const glm::vec2 shift = anchorReference(newParent) - anchorReference(oldParent);
  glm::vec3 local = transform().localPosition();
  local.x += shift.x;
  local.y += shift.y;
  transform().setLocalPosition(local);
  const Rect oldRect = rectIn(oldParent, anchorMin_, anchorMax_, pivot_, sizeDelta_);
  const Rect newRect = rectIn(newParent, anchorMin_, anchorMax_, pivot_, sizeDelta_);
  if (!(oldRect == newRect)) childrenFollow(oldRect, newRect);
}

void RectTransform::setAnchorMin(glm::vec2 v) {
  change([&] { anchorMin_ = v; });
}
void RectTransform::setAnchorMax(glm::vec2 v) {
  change([&] { anchorMax_ = v; });
}
void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
  // One change for both anchors, so children and layout never follow a half-updated pair.
  change([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::setPivot(glm::vec2 v) {
  change([&] { pivot_ = v; });
}
void RectTransform::setSizeDelta(glm::vec2 v) {
  change([&] { sizeDelta_ = v; });
}

void RectTransform::Stretch() {
  setAnchors({0, 0}, {1, 1});
  setSizeDelta({0, 0});
  // The two setters above preserve the anchored position, so it has to be cleared separately.
  setAnchoredPosition({0, 0});
}

// Moves the lower-left offset while the upper-right one stays. With pivot 0.5, delta 100 and
// anchored position 0, the offsets are -50 and 50; setting -30 gives delta 80 and position 10,
// hence -30 and 50.
void RectTransform::setOffsetMin(glm::vec2 v) {
  const glm::vec2 offset = v - offsetMin();
  const glm::vec2 anchored = anchoredPosition() + offset * (glm::vec2(1.0f) - pivot_);
  setSizeDelta(sizeDelta_ - offset);
  setAnchoredPosition(anchored);
}

// The mirror case: the size grows by the offset and the position moves by the pivot's share of it,
// so the lower-left offset stays.
void RectTransform::setOffsetMax(glm::vec2 v) {
  const glm::vec2 offset = v - offsetMax();
  const glm::vec2 anchored = anchoredPosition() + offset * pivot_;
  setSizeDelta(sizeDelta_ + offset);
  setAnchoredPosition(anchored);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = int(axis);
  const Rect parent = parentRect();
  glm::vec2 delta = sizeDelta_;
  // Solves the size formula for the delta: a width of 150 under a 200-wide parent with anchors 0
  // to 1 needs -50. The other axis keeps its delta.
  delta[i] = size - parent.size()[i] * (anchorMax_[i] - anchorMin_[i]);
  setSizeDelta(delta);
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  const engine::Transform& t = transform();
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

Rect RectTransform::worldRect() const {
  const auto corners = GetWorldCorners();
  glm::vec2 lo(corners[0]), hi(corners[0]);
  // All four corners are needed once the object is rotated: a 100×100 square turned by 45° has
  // bounds about 141 wide.
  for (const auto& c : corners) {
    lo = glm::min(lo, glm::vec2(c));
    hi = glm::max(hi, glm::vec2(c));
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ScreenPointToLocalPoint(glm::vec2 screen, const engine::Component*, glm::vec2& local) const {
  // A ray straight into the screen (+z) meets the rectangle's plane.
  const engine::Transform& t = transform();
  const glm::vec3 origin = t.position();
  const glm::vec3 normal = t.rotation() * glm::vec3(0, 0, 1);
  // The division below is by normal.z, which nears zero as the plane turns edge-on.
  if (std::abs(normal.z) < 1e-6f) return false;
  const float along = glm::dot(origin - glm::vec3(screen, 0.0f), normal) / normal.z;
  const glm::vec3 hit(screen.x, screen.y, along);
  local = glm::vec2(t.InverseTransformPoint(hit));
  // Infinite or NaN coordinates count as a miss, though `local` has been written by then.
  return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
  glm::vec2 local;
  return ScreenPointToLocalPoint(screen, nullptr, local) && rect().Contains(local);
}

void RectTransform::SetParent(engine::GameObject* parent, bool worldPositionStays) {
  engine::GameObject& go = gameObject();
  if (worldPositionStays) {
    go.SetParent(parent, true);
    return;
  }
  // Must be read before the object moves, or the old anchor reference is lost.
  const Rect before = parentRect();
  go.SetParent(parent, false);
  parentChanged(before, parentRect());
}

}  // namespace lumivale::ui
