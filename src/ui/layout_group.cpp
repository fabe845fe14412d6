/*
 * Gathers the children a group lays out, gives subclasses the arithmetic for placing them, and
 * notices changes that nobody reported. A layout pass calls the Calculate methods and then the Set
 * methods; SetLayoutVertical ends the arrangement by recording the state it was made for.
 * LateUpdate compares that record with the present state, marks the group if they differ, and runs
 * whatever is pending.
 */
#include "ui/layout_group.h"

#include <cstring>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "ui/layout_element.h"
#include "ui/layout_rebuilder.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {

DigestBuilder& DigestBuilder::add(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return add(int(bits));
}

// Order counts, as each value is mixed in before the multiplication. The step through uint32_t
// keeps a negative int from spreading its sign into the upper half.
DigestBuilder& DigestBuilder::add(int v) {
  h_ = (h_ ^ uint64_t(uint32_t(v))) * 1099511628211ull;
  return *this;
}

void LayoutGroup::Awake() { RectTransform::Of(gameObject()); }

RectTransform& LayoutGroup::rect() const { return RectTransform::Of(gameObject()); }

void LayoutGroup::SetDirty() {
  if (auto* rt = gameObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

uint64_t LayoutGroup::baseDigest() const {
  return DigestBuilder()
      .add(padding.left)
      .add(padding.right)
      .add(padding.top)
      .add(padding.bottom)
      .add(int(childAlignment))
      .value();
}

void LayoutGroup::LateUpdate() {
  if (gameObject().childrenChanges() != seenChildren_ || rect().size() != seenSize_ ||
      settingsDigest() != seenSettings_)
    SetDirty();
  LayoutRebuilder::RebuildPending();
}

// Gathered afresh at each step of a pass, since the list holds bare pointers that would dangle if
// kept while children are destroyed.
void LayoutGroup::CollectChildren() {
  rectChildren_.clear();
  const engine::GameObject& go = gameObject();
  for (size_t i = 0; i < go.childCount(); ++i) {
    engine::GameObject* child = go.child(i);
    if (!child->activeInHierarchy() || child->pendingDestroy()) continue;
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    if (auto* element = child->GetComponent<LayoutElement>(); element && element->isActiveAndEnabled() && element->ignoreLayout())
      continue;
    rectChildren_.push_back(rt);
  }
}

void LayoutGroup::CalculateLayoutInputHorizontal() { CollectChildren(); }

void LayoutGroup::CalculateLayoutInputVertical() { CollectChildren(); }

void LayoutGroup::SetLayoutVertical() {
  CollectChildren();
  ArrangeVertical();
  ++layoutCount_;
  // Recorded after arranging, so that what the arrangement itself changed isn't taken for a new
  // change in LateUpdate.
  seenChildren_ = gameObject().childrenChanges();
  seenSize_ = rect().size();
  seenSettings_ = settingsDigest();
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  return axis == 0 ? HorizontalFraction(childAlignment) : VerticalFraction(childAlignment);
}

// Width 200, padding 10 on both sides and content of 100 leave a surplus of 80; centred, the
// content starts at 10 + 40 = 50. Content too large makes the surplus negative, and unless aligned
// left or top it starts before the padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  const float available = rect().size()[axis];
  const float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// Local y grows upwards while pos is measured down from the top. With area.y -50, height 100, pos
// 10, a child 20 high and pivot 0.5, local y is -50 + 100 - 10 - 10 = 30.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) const {
  const Rect area = rect().rect();
  const glm::vec2 size = child.size();
  glm::vec3 local = child.transform().localPosition();
  if (axis == 0)
    local.x = area.x + pos + size.x * child.pivot().x;
  else
    local.y = area.y + area.height - pos - size.y * (1 - child.pivot().y);
  child.transform().setLocalPosition(local);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const {
  if (child.size()[axis] != size) child.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
  SetChildAlongAxis(child, axis, pos);
}

void LayoutGroup::copyLayoutGroupTo(LayoutGroup& copy) const {
  copy.padding = padding;
  copy.childAlignment = childAlignment;
  copy.setEnabled(enabled());
}

}  // namespace lumivale::ui
