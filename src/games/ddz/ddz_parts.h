#pragma once
// What the table's panels and card views share: finding their widgets by name below them, showing
// and hiding, and packaged pictures.

#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "ui/image.h"
#include "ui/sprite.h"

namespace lumivale::ddz {

inline engine::GameObject* childObject(engine::GameObject& root, std::string_view path) {
  engine::Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

template <class T>
T* child(engine::GameObject& root, std::string_view path) {
  engine::GameObject* go = childObject(root, path);
  return go ? go->GetComponent<T>() : nullptr;
}

// Touches the object only when its state differs.
inline void setActive(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

// The packaged picture `name` on the image, named after it; nothing without one.
inline void setPicture(ui::Image* image, const std::string& name) {
  if (!image) return;
  if (auto texture = engine::Resources::LoadTexture(name)) {
    image->sprite = ui::Sprite::FromTexture(texture);
    image->sprite->name = name;
  }
}

}  // namespace lumivale::ddz
