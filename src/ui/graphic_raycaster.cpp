#include "ui/graphic_raycaster.h"

#include <array>

#include "engine/debug_log.h"
#include "engine/engine.h"
#include "ui/canvas.h"
#include "ui/graphic.h"
#include "ui/rect_mask_2d.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {
namespace {

constexpr size_t kMaxCanvases = 32;

struct CanvasList {
  std::array<const Canvas*, kMaxCanvases> items{};
  size_t count = 0;
};

void collectCanvases(engine::GameObject* go, CanvasList& out) {
  if (!go->activeInHierarchy() || go->pendingDestroy()) return;
  if (auto* c = go->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) {
    if (out.count < kMaxCanvases) {
      out.items[out.count++] = c;
    } else {
      engine::Debug::LogWarning("GraphicRaycaster: more than 32 canvases; \"" + go->name() + "\" is not hit");
    }
    return;  // nested canvases draw with their parent canvas
  }
  for (size_t i = 0; i < go->childCount(); ++i) collectCanvases(go->child(i), out);
}

// Depth first in drawing order; the last hit is the top-most.
void visit(engine::GameObject* go, glm::vec2 screen, engine::GameObject*& top) {
  if (!go->activeInHierarchy() || go->pendingDestroy()) return;
  if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->isActiveAndEnabled()) {
    auto* rt = go->GetComponent<RectTransform>();
    if (rt && !rt->ContainsScreenPoint(screen)) return;
  }
  if (auto* g = go->GetComponent<Graphic>(); g && g->raycastTarget && g->isActiveAndEnabled()) {
    if (g->rectTransform().ContainsScreenPoint(screen)) top = go;
  }
  for (size_t i = 0; i < go->childCount(); ++i) visit(go->child(i), screen, top);
}

}  // namespace

GraphicRaycaster::Hit GraphicRaycaster::Top(glm::vec2 screen) {
  engine::Engine* e = engine::Engine::current();
  if (!e) return {};
  CanvasList canvases;
  for (engine::Scene* s : {&e->activeScene(), &e->persistentScene()})
    for (size_t i = 0; i < s->rootCount(); ++i) collectCanvases(s->root(i), canvases);
  // Highest sorting order first; among equals the later one is drawn over the earlier.
  Hit best;
  int bestOrder = 0;
  for (size_t i = 0; i < canvases.count; ++i) {
    const Canvas* c = canvases.items[i];
    if (best.object && c->sortingOrder < bestOrder) continue;
    engine::GameObject* top = nullptr;
    visit(&c->gameObject(), screen, top);
    if (top) {
      best = {top, c};
      bestOrder = c->sortingOrder;
    }
  }
  return best;
}

}  // namespace lumivale::ui
