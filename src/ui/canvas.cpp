#include "ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "ui/interface_renderer.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {

Canvas* Canvas::Create(glm::vec2 size) {
  engine::GameObject* go = engine::GameObject::Create("Canvas");
  if (!go) return nullptr;
  auto* canvas = go->AddComponent<Canvas>();
  canvas->setSize(size);
  return canvas;
}

Canvas* Canvas::Find() {
  engine::GameObject* go = engine::GameObject::Find("Canvas");
  return go ? go->GetComponent<Canvas>() : nullptr;
}

namespace {

// Canvases awake, in creation order; each leaves when destroyed.
std::vector<Canvas*>& registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

// Whether `a` comes before `b` in a walk of the loaded scenes (the active one first, each depth
// first in sibling order). The chains keep their room: the pointer's ray cast asks every frame.
bool walkedBefore(const engine::GameObject* a, const engine::GameObject* b) {
  static std::vector<const engine::GameObject*> chainA, chainB;
  chainA.clear();
  chainB.clear();
  for (const engine::GameObject* p = a; p; p = p->parent()) chainA.push_back(p);
  for (const engine::GameObject* p = b; p; p = p->parent()) chainB.push_back(p);
  if (chainA.back() != chainB.back() && chainA.back()->scene() != chainB.back()->scene()) {
    engine::Engine* e = engine::Engine::current();
    return e && chainA.back()->scene() == &e->activeScene();
  }
  size_t i = chainA.size(), j = chainB.size();
  while (i > 0 && j > 0 && chainA[i - 1] == chainB[j - 1]) --i, --j;
  if (i == 0) return j > 0;  // an ancestor comes before what it holds
  if (j == 0) return false;
  return chainA[i - 1]->GetSiblingIndex() < chainB[j - 1]->GetSiblingIndex();
}

}  // namespace

void Canvas::CollectRoots(std::vector<const Canvas*>& out) {
  out.clear();
  for (const Canvas* c : registry()) {
    if (c->pendingDestroy() || !c->isActiveAndEnabled()) continue;
    // A canvas inside another one that draws, or inside an object on its way out, is not a root.
    bool root = true;
    for (const engine::GameObject* p = &c->gameObject(); root && p; p = p->parent()) {
      if (p->pendingDestroy()) root = false;
      if (p != &c->gameObject())
        if (const auto* outer = p->GetComponent<Canvas>(); outer && outer->isActiveAndEnabled()) root = false;
    }
    if (root) out.push_back(c);
  }
  std::sort(out.begin(), out.end(),
            [](const Canvas* a, const Canvas* b) { return walkedBefore(&a->gameObject(), &b->gameObject()); });
}

void Canvas::Awake() {
  InterfaceRenderer::Install();
  registry().push_back(this);
  // Added to an interface object (a bubble made a canvas of its own), it keeps that rectangle.
  if (const auto* rt = gameObject().GetComponent<RectTransform>(); rt && rt->rect().width > 0 && rt->rect().height > 0)
    size_ = rt->rect().size();
  setSize(size_);
}

void Canvas::OnDestroy() { std::erase(registry(), this); }

void Canvas::Start() { UpdatePlacement(); }

void Canvas::setSize(glm::vec2 size) {
  size_ = size;
  RectTransform& rt = RectTransform::Of(gameObject());
  rt.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.setPivot({0.5f, 0.5f});
  rt.setSizeDelta(size);
  UpdatePlacement();
}

void Canvas::setRenderMode(RenderMode mode) {
  renderMode_ = mode;
  UpdatePlacement();
}

engine::Camera* Canvas::resolvedCamera() const {
  if (engine::Camera* c = worldCamera.get()) return c;
  if (worldCameraPath.empty()) return nullptr;
  engine::GameObject* go = engine::GameObject::Find(worldCameraPath);
  return go ? go->GetComponent<engine::Camera>() : nullptr;
}

const Canvas& Canvas::rootCanvas() const {
  const Canvas* root = this;
  for (engine::GameObject* p = gameObject().parent(); p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>()) root = c;
  return *root;
}

engine::Camera* Canvas::eventCamera() const {
  if (const Canvas& root = rootCanvas(); &root != this) return root.eventCamera();
  switch (renderMode_) {
    case RenderMode::ScreenSpaceOverlay: return nullptr;
    case RenderMode::ScreenSpaceCamera: return resolvedCamera();
    case RenderMode::WorldSpace: {
      engine::Camera* c = resolvedCamera();
      return c ? c : engine::Camera::main();
    }
  }
  return nullptr;
}

void Canvas::UpdatePlacement() {
  engine::Transform& t = transform();
  // A world-space canvas is placed by whoever owns it; a nested one draws with its parent.
  if (renderMode_ == RenderMode::WorldSpace || gameObject().parent()) return;
  engine::Camera* camera = renderMode_ == RenderMode::ScreenSpaceCamera ? resolvedCamera() : nullptr;
  if (camera && !worldCamera.get()) worldCamera = camera;  // found by its path once
  if (!camera) {
    // World units are screen pixels: the lower-left corner of the canvas at the screen's origin.
    t.setRotation(glm::quat(1, 0, 0, 0));
    t.setLocalScale({1, 1, 1});
    t.setPosition({size_.x * 0.5f, size_.y * 0.5f, 0});
    return;
  }
  const float distance = planeDistance;
  const float viewHeight = camera->orthographic
                               ? 2 * camera->orthographicSize
                               : 2 * distance * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
  // However many units the canvas is laid out in, it fills the camera's view from top to bottom.
  const float scale = size_.y > 0 ? viewHeight / size_.y : 1.0f;
  t.setRotation(camera->rotation());
  t.setLocalScale({scale, scale, scale});
  // The centre of the canvas at the centre of the screen.
  const glm::vec2 centre = engine::Screen::size() * 0.5f;
  t.setPosition(camera->ScreenToWorldPoint({centre.x, centre.y, distance}));
}

}  // namespace lumivale::ui
