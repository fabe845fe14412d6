#include "ui/sibling_order.h"

#include <algorithm>

namespace lumivale::ui {

int SiblingOrder::GetSiblingIndex(const engine::GameObject& object) {
  const engine::GameObject* parent = object.parent();
  if (!parent) return 0;
  for (size_t i = 0; i < parent->childCount(); ++i)
    if (parent->child(i) == &object) return int(i);
  return 0;
}

void SiblingOrder::SetAsLastSibling(engine::GameObject& object) {
  engine::GameObject* parent = object.parent();
  if (!parent || parent->child(parent->childCount() - 1) == &object) return;
  // Held inactive while it passes through the scene's roots: it must not look enabled there
  // when its parent is not.
  const bool wasActive = object.activeSelf();
  const bool hold = wasActive && !parent->activeInHierarchy();
  if (hold) object.SetActive(false);
  object.SetParent(nullptr, false);
  object.SetParent(parent, false);
  if (hold) object.SetActive(true);
}

void SiblingOrder::SetSiblingIndex(engine::GameObject& object, int index) {
  engine::GameObject* parent = object.parent();
  if (!parent) return;
  const int count = int(parent->childCount());
  index = std::clamp(index, 0, count - 1);
  const int current = GetSiblingIndex(object);
  if (current == index) return;
  // Moving the object and then every sibling that must follow it to the end gives the order.
  SetAsLastSibling(object);
  const int followers = count - 1 - index;
  for (int i = 0; i < followers; ++i) SetAsLastSibling(*parent->child(size_t(index)));
}

}  // namespace lumivale::ui
