/*
 * Keeps a list of layout roots waiting for a pass and lays them out. Marking climbs from a changed
 * rectangle to the topmost parent reached through layout groups and queues that root once.
 * RebuildPending takes the whole list, sorts it by depth and rebuilds each root in four walks:
 * compute widths, set widths, compute heights, set heights. A shared flag is up during a rebuild,
 * so that the sizes it sets queue nothing and no second pass starts inside it.
 */
#include "ui/layout_rebuilder.h"

#include <algorithm>
#include <vector>

#include "ui/layout_interfaces.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {
namespace {

bool g_rebuilding = false;

std::vector<engine::Ref<RectTransform>>& pending() {
  static std::vector<engine::Ref<RectTransform>> roots;
  return roots;
}

// A component that isn't a Behaviour has no enabled state and counts as usable until it is
// destroyed.
bool usable(engine::Component* c) {
  if (!c || c->pendingDestroy()) return false;
  auto* b = dynamic_cast<engine::Behaviour*>(c);
  return !b || b->isActiveAndEnabled();
}

template <class Interface>
bool hasUsable(const engine::GameObject& object) {
  for (size_t i = 0; i < object.componentCount(); ++i) {
    engine::Component* c = object.componentAt(i);
    if (dynamic_cast<Interface*>(c) && usable(c)) return true;
  }
  return false;
}

enum class Axis { Horizontal, Vertical };

// Sizes, children before their parents; only groups read their children's sizes.
void calculate(engine::GameObject& go, Axis axis) {
  if (go.pendingDestroy()) return;
  if (hasUsable<ILayoutGroup>(go))
    for (size_t i = 0; i < go.childCount(); ++i) calculate(*go.child(i), axis);
  for (size_t i = 0; i < go.componentCount(); ++i) {
    engine::Component* c = go.componentAt(i);
    auto* element = dynamic_cast<ILayoutElement*>(c);
    if (!element || !usable(c)) continue;
    if (axis == Axis::Horizontal)
      element->CalculateLayoutInputHorizontal();
    else
      element->CalculateLayoutInputVertical();
  }
}

void apply(ILayoutController& controller, Axis axis) {
  if (axis == Axis::Horizontal)
    controller.SetLayoutHorizontal();
  else
    controller.SetLayoutVertical();
}

// Rectangles, parents before their children; on one object the self-sizing ones first, as the
// groups arrange within the size that results.
void control(engine::GameObject& go, Axis axis) {
  // The walk stops at an object without a controller; groups below it are reached through roots of
  // their own, as marking doesn't climb past such an object either.
  if (go.pendingDestroy() || !hasUsable<ILayoutController>(go)) return;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < go.componentCount(); ++i) {
      engine::Component* c = go.componentAt(i);
      auto* controller = dynamic_cast<ILayoutController*>(c);
      if (!controller || !usable(c)) continue;
      const bool self = dynamic_cast<ILayoutSelfController*>(c) != nullptr;
      if (self == (pass == 0)) apply(*controller, axis);
    }
  for (size_t i = 0; i < go.childCount(); ++i) control(*go.child(i), axis);
}

void rebuild(RectTransform& root) {
  // Only the outermost call lowers the flag; a rebuild started within another must leave it up for
  // the rest of the outer one.
  const bool outer = !g_rebuilding;
  g_rebuilding = true;
  engine::GameObject& go = root.gameObject();
  calculate(go, Axis::Horizontal);
  control(go, Axis::Horizontal);
  calculate(go, Axis::Vertical);
  control(go, Axis::Vertical);
  if (outer) g_rebuilding = false;
}

int depth(const engine::GameObject& go) {
  int d = 0;
  for (const engine::GameObject* p = go.parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

bool LayoutRebuilder::rebuilding() { return g_rebuilding; }

bool LayoutRebuilder::HasLayoutGroup(const engine::GameObject& object) { return hasUsable<ILayoutGroup>(object); }

bool LayoutRebuilder::HasLayoutController(const engine::GameObject& object) {
  return hasUsable<ILayoutController>(object);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
  if (g_rebuilding) return;
  engine::GameObject* go = &rect.gameObject();
  if (go->pendingDestroy()) return;
  engine::GameObject* parent = go->parent();
  // A change matters only if the object controls a layout itself or its parent group arranges it.
  if (!HasLayoutController(*go) && !(parent && HasLayoutGroup(*parent))) return;
  while (go->parent() && HasLayoutGroup(*go->parent())) go = go->parent();
  RectTransform* root = go->GetComponent<RectTransform>();
  if (!root) return;
  auto& roots = pending();
  for (const auto& r : roots)
    if (r.get() == root) return;
  roots.emplace_back(root);
}

// Starts at rect itself without climbing to its layout root, and leaves any mark waiting for it in
// place.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) { rebuild(rect); }

void LayoutRebuilder::RebuildPending() {
  auto& roots = pending();
  if (roots.empty() || g_rebuilding) return;
  // Kept between frames so that a steady frame allocates nothing.
  static std::vector<engine::Ref<RectTransform>> work;
  // The swap gives the queue the emptied vector of the last pass, so both keep their capacity.
  work.swap(roots);
  // Dead references must go before the sort, whose comparison dereferences each one.
  std::erase_if(work, [](const engine::Ref<RectTransform>& r) { return !r.get() || r.pendingDestroy(); });
  // Outer layouts first: the inner ones then see their final sizes.
  std::stable_sort(work.begin(), work.end(), [](const auto& a, const auto& b) {
    return depth(a.get()->gameObject()) < depth(b.get()->gameObject());
  });
  // Checked again because an earlier rebuild in this loop may have destroyed or deactivated a
  // later root. An inactive root is dropped, not kept for later.
  for (const auto& r : work)
    if (RectTransform* rt = r.get(); rt && rt->gameObject().activeInHierarchy()) rebuild(*rt);
  work.clear();
}

}  // namespace lumivale::ui
