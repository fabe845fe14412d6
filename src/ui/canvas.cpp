#include "ui/canvas.h"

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

void Canvas::setSize(glm::vec2 size) {
  size_ = size;
  RectTransform& rt = RectTransform::Of(gameObject());
  rt.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.setPivot({0.5f, 0.5f});
  rt.setSizeDelta(size);
  // Centred on the middle of the screen so that world coordinates are screen pixels.
  transform().setLocalPosition({size.x * 0.5f, size.y * 0.5f, 0});
}

}  // namespace lumivale::ui
