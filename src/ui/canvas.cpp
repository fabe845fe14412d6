#include "ui/canvas.h"

#include <cmath>

#include "engine/screen.h"
#include "engine/transform.h"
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

void Canvas::Awake() { setSize(size_); }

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
