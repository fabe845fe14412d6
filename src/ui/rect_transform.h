#pragma once
// The rectangle of an interface object, as a component beside the object's Transform.
//
// The Transform's local position stays the one truth of where the object is (tweens and the
// engine move it directly); the rectangle adds anchors, pivot and size relative to the parent's
// rectangle:
//   size                = parent size × (anchorMax − anchorMin) + sizeDelta
//   rect (local)        = lower-left at −pivot × size, that size
//   anchor reference    = parent rect min + parent size × lerp(anchorMin, anchorMax, pivot)
//   anchoredPosition    = local position (x, y) − anchor reference
// An object whose parent has no rectangle measures against an empty parent rectangle at the
// origin. When a rectangle changes size, its children keep their anchored positions, as the
// toolkit re-lays them out; `SetParent` does the same for a new parent.

#include <array>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "ui/rect.h"

namespace lumivale::ui {

class RectTransform final : public engine::Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  // The object's rectangle, added when it has none yet.
  static RectTransform& Of(engine::GameObject& object);

  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(glm::vec2 v);
  void setAnchorMax(glm::vec2 v);
  void setAnchors(glm::vec2 min, glm::vec2 max);
  void setPivot(glm::vec2 v);
  void setSizeDelta(glm::vec2 v);
  // Anchors from (0, 0) to (1, 1) with zero offsets: the rectangle covers its parent.
  void Stretch();

  glm::vec2 anchoredPosition() const;
  void setAnchoredPosition(glm::vec2 p);
  glm::vec2 offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
  glm::vec2 offsetMax() const { return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }
  void setOffsetMin(glm::vec2 v);
  void setOffsetMax(glm::vec2 v);
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  Rect rect() const;
  glm::vec2 size() const { return rect().size(); }
  // World positions of the corners: lower-left, upper-left, upper-right, lower-right.
  std::array<glm::vec3, 4> GetWorldCorners() const;
  // The axis-aligned bounds of the world corners (the interface canvas lies in the x-y plane).
  Rect worldRect() const;

  // Where a screen point falls on this rectangle's plane, in its local coordinates; false when
  // the plane is edge-on to the screen. The interface canvas is drawn as an overlay, so the
  // camera (given by pointer events) does not change the result.
  bool ScreenPointToLocalPoint(glm::vec2 screen, const engine::Component* camera, glm::vec2& local) const;
  bool ContainsScreenPoint(glm::vec2 screen) const;

  // Reparents keeping the anchored position and size (with `worldPositionStays` false) or the world
  // placement (true), as the toolkit does for interface objects.
  void SetParent(engine::GameObject* parent, bool worldPositionStays);
  // Re-lays this rectangle and its children out after its parent's rectangle went from `oldParent`
  // to `newParent` (copies of templates placed under another parent use it).
  void ParentRectChanged(const Rect& oldParent, const Rect& newParent) { parentChanged(oldParent, newParent); }
  Rect parentRect() const;


 private:
  glm::vec2 anchorReference(const Rect& parent) const;
  static Rect rectIn(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 sizeDelta);
  // Applies a change of this rectangle's own values, keeping its anchored position and its
  // children's.
  template <class Change>
  void change(const Change& fn);
  void parentChanged(const Rect& oldParent, const Rect& newParent);
  void childrenFollow(const Rect& oldRect, const Rect& newRect);

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace lumivale::ui
