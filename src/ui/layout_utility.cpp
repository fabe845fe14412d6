/*
 * Answers what size an object asks for by asking each active layout element on it and settling
 * their differences by priority. The three public methods differ only in which property they read;
 * axis 0 is width, any other value height.
 */
#include "ui/layout_utility.h"

#include <algorithm>
#include <climits>

#include "ui/layout_interfaces.h"

namespace lumivale::ui {
namespace {

using Property = float (ILayoutElement::*)() const;

float layoutProperty(const engine::GameObject& object, Property property) {
  int priority = INT_MIN;
  float value = 0;
  for (size_t i = 0; i < object.componentCount(); ++i) {
    engine::Component* c = object.componentAt(i);
    auto* element = dynamic_cast<ILayoutElement*>(c);
    if (!element || c->pendingDestroy()) continue;
    if (auto* b = dynamic_cast<engine::Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
    const int p = element->layoutPriority();
    if (p < priority) continue;
    const float v = (element->*property)();
    // Skipped before the priority is raised, so an element without a say doesn't silence those
    // below it: -1 at priority 1 beside 40 at priority 0 gives 40.
    if (v < 0) continue;
    if (p > priority) {
      priority = p;
      value = v;
    } else {
      value = std::max(value, v);
    }
  }
  return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const engine::GameObject& object, int axis) {
  return layoutProperty(object, axis == 0 ? &ILayoutElement::minWidth : &ILayoutElement::minHeight);
}

float LayoutUtility::GetPreferredSize(const engine::GameObject& object, int axis) {
  const float preferred =
      layoutProperty(object, axis == 0 ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight);
  // A minimum of 80 with a preferred size of 50 gives 80.
  return std::max(GetMinSize(object, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const engine::GameObject& object, int axis) {
  return layoutProperty(object, axis == 0 ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight);
}

}  // namespace lumivale::ui
