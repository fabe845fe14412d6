/*
 * Lines up the active children from left to right by moving their local positions, leaving their
 * sizes alone. The width they need is summed first, and the room left over then shifts the whole
 * row by the alignment.
 */
#include "ui/horizontal_layout_group.h"

#include "engine/game_object.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {
namespace {

template <class Visit>
void forEachLaidOut(const engine::GameObject& go, const Visit& visit) {
  for (size_t i = 0; i < go.childCount(); ++i) {
    engine::GameObject* child = go.child(i);
    // Measuring and placing both go through this filter, so a skipped child takes up neither width
    // nor spacing.
    if (!child->activeSelf() || child->pendingDestroy()) continue;
    if (auto* rt = child->GetComponent<RectTransform>()) visit(*rt);
  }
}

}  // namespace

void HorizontalLayoutGroup::Awake() { RectTransform::Of(gameObject()); }

float HorizontalLayoutGroup::preferredWidth() const {
  float width = padding.left + padding.right;
  int count = 0;
  forEachLaidOut(gameObject(), [&](RectTransform& rt) {
    width += rt.size().x;
    ++count;
  });
  if (count > 1) width += spacing * float(count - 1);
  return width;
}

void HorizontalLayoutGroup::SetLayoutHorizontal() {
  RectTransform& self = RectTransform::Of(gameObject());
  const Rect area = self.rect();
  const float inner = area.width - padding.left - padding.right;
  const float used = preferredWidth() - padding.left - padding.right;
  // In a width of 300 with padding 10 on both sides, children of 100 and 100 spaced 20 apart use
  // 220 of 280, so a fraction of 0.5 starts them 10 + 30 = 40 from the left edge.
  float x = area.x + padding.left + (inner - used) * HorizontalFraction(childAlignment);
  const float innerHeight = area.height - padding.top - padding.bottom;
  const float vfrac = VerticalFraction(childAlignment);
  forEachLaidOut(gameObject(), [&](RectTransform& rt) {
    const glm::vec2 size = rt.size();
    const glm::vec2 pivot = rt.pivot();
    // Top edge of the child measured down from the padded top, by the alignment.
    const float top = area.y + area.height - padding.top - (innerHeight - size.y) * vfrac;
    glm::vec3 local = rt.transform().localPosition();
    // The local position is that of the pivot, so the child's left edge is moved right by the
    // pivot's share of its width.
    local.x = x + size.x * pivot.x;
    local.y = top - size.y * (1 - pivot.y);
    rt.transform().setLocalPosition(local);
    x += size.x + spacing;
  });
}

}  // namespace lumivale::ui
