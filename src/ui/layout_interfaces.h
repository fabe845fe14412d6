#pragma once
// What the automatic layout talks to. Layout runs in two passes, widths before heights, so that a
// text can wrap at its final width before anyone asks how tall it is:
//   1. widths: every layout element computes its sizes, children before their parents, then every
//      controller sets widths and x positions, parents before their children;
//   2. heights: the same for heights and y positions.

namespace lumivale::ui {

// Something with a say in its own size: a text, a layout element, a layout group. A negative value
// means no say on that value; among the elements of one object the highest priority with a say
// wins, and among equal priorities the largest value.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 0; }
};

// Something that sets rectangles: a group its children's, a fitter its own.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// Arranges its children.
class ILayoutGroup : public ILayoutController {};

// Sizes its own rectangle; runs before the groups of its object.
class ILayoutSelfController : public ILayoutController {};

}  // namespace lumivale::ui
