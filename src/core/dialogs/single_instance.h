#pragma once
// The rule of panels and openers that exist once: the first component becomes the static instance
// and a later copy removes itself.

#include "engine/game_object.h"
#include "engine/object.h"

namespace lumivale {

// Answers whether `self` is the instance (false: it has removed itself).
template <class T>
bool ClaimSingleInstance(engine::Ref<T>& instance, T* self) {
  if (T* first = instance.get(); first && first != self) {
    engine::GameObject::Destroy(self);
    return false;
  }
  instance = self;
  return true;
}

}  // namespace lumivale
