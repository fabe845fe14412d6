#include "ui/graphic_raycaster.h"

#include <vector>

#include "engine/engine.h"
#include "ui/canvas.h"
#include "ui/graphic.h"
#include "ui/rect_mask_2d.h"
#include "ui/rect_transform.h"
#include "ui/rect_transform_utility.h"

namespace lumivale::ui {
namespace {

// Depth first in drawing order; the last hit is the top-most.
void visit(engine::GameObject* go, glm::vec2 screen, const engine::Camera* camera, engine::GameObject*& top) {
  if (!go->activeInHierarchy() || go->pendingDestroy()) return;
  if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->isActiveAndEnabled()) {
    auto* rt = go->GetComponent<RectTransform>();
    if (rt && !RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, camera)) return;
  }
  if (auto* g = go->GetComponent<Graphic>(); g && g->raycastTarget && g->isActiveAndEnabled()) {
    if (RectTransformUtility::RectangleContainsScreenPoint(g->rectTransform(), screen, camera)) top = go;
  }
  for (size_t i = 0; i < go->childCount(); ++i) visit(go->child(i), screen, camera, top);
}

// Overlays are drawn after everything seen through a camera; among canvases seen through cameras,
// a deeper camera draws later; then the sorting order.
struct DrawKey {
  bool overlay;
  float cameraDepth;
  int sortingOrder;
  bool operator<(const DrawKey& o) const {
    if (overlay != o.overlay) return !overlay;
    if (cameraDepth != o.cameraDepth) return cameraDepth < o.cameraDepth;
    return sortingOrder < o.sortingOrder;
  }
};

DrawKey keyOf(const Canvas& c, const engine::Camera* camera) {
  return {camera == nullptr, camera ? camera->depth : 0.0f, c.sortingOrder};
}

}  // namespace

GraphicRaycaster::Hit GraphicRaycaster::Top(glm::vec2 screen) {
  // A room holds a plate canvas per avatar: hundreds, each tapped like any other. The list keeps
  // its room between calls, so a ray cast each frame allocates nothing.
  static std::vector<const Canvas*> canvases;
  Canvas::CollectRoots(canvases);
  // The canvas drawn last wins; among equals the later one is drawn over the earlier.
  Hit best;
  DrawKey bestKey{};
  for (const Canvas* c : canvases) {
    const engine::Camera* camera = c->eventCamera();
    const DrawKey key = keyOf(*c, camera);
    if (best.object && key < bestKey) continue;
    engine::GameObject* top = nullptr;
    visit(&c->gameObject(), screen, camera, top);
    if (top) {
      best = {top, c};
      bestKey = key;
    }
  }
  return best;
}

}  // namespace lumivale::ui
