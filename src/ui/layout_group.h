#pragma once
// Base of the layout groups: arranges the active children of its object (those with a rectangle,
// not ignoring layout) inside its padding, with `childAlignment` placing what is left over. A group
// is a layout element too: it asks for the size its children need.
//
// Children are placed by their local position within the group's rectangle, whatever their
// anchors. The group re-lays out when it is marked (see LayoutRebuilder) and, checked late in each
// frame, when its children were added, removed, reordered or (de)activated, its own rectangle
// changed size, or one of its settings changed.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "ui/layout_interfaces.h"
#include "ui/rect.h"
#include "ui/text_anchor.h"

namespace lumivale::ui {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public engine::Behaviour, public ILayoutElement, public ILayoutGroup {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }

  void SetLayoutVertical() override;

  // Marks the group's layout for the next pass.
  void SetDirty();
  // How many times the group has arranged its children: one count per layout pass.
  long layoutCount() const { return layoutCount_; }

 protected:
  void Awake() override;
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }
  void LateUpdate() override;

  // Subclasses: the vertical arrangement; and a digest of their own settings.
  virtual void ArrangeVertical() = 0;
  virtual uint64_t settingsDigest() const = 0;

  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
  // Gathers the children laid out now (valid until the end of the pass).
  void CollectChildren();
  RectTransform& rect() const;
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
  float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
  // 0 left or top, 0.5 centre, 1 right or bottom.
  float GetAlignmentOnAxis(int axis) const;
  // Where content of that size starts, measured from the left or top edge, padding included.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // Places a child `pos` from the left (axis 0) or top (axis 1) edge of the group's rectangle;
  // with a size, sizes it on that axis first.
  void SetChildAlongAxis(RectTransform& child, int axis, float pos) const;
  void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const;
  void copyLayoutGroupTo(LayoutGroup& copy) const;
  uint64_t baseDigest() const;

 private:
  std::vector<RectTransform*> rectChildren_;
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
  long layoutCount_ = 0;
  // What the last arrangement was made for.
  unsigned long long seenChildren_ = ~0ull;
  glm::vec2 seenSize_{-1.0f};
  uint64_t seenSettings_ = 0;
};

// Folds values into a digest: settings compare by their bits.
class DigestBuilder {
 public:
  DigestBuilder() = default;
  explicit DigestBuilder(uint64_t seed) : h_(seed) {}
  DigestBuilder& add(float v);
  DigestBuilder& add(int v);
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 1469598103934665603ull;
};

}  // namespace lumivale::ui
