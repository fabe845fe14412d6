#pragma once
// The rule of panels and openers that exist once: the first component becomes the static instance
// and a later copy removes itself.

#include "engine/component.h"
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

namespace lumivale {

// A panel or opener of which one exists at a time: the first becomes `Instance`, a later copy
// removes itself, and the instance is forgotten when it is destroyed. A class that adds to Awake
// or OnDestroy calls these first.
template <class Self>
class SingleInstance : public engine::Behaviour {
 public:
  static inline engine::Ref<Self> Instance;

 protected:
  void Awake() override { ClaimSingleInstance(Instance, static_cast<Self*>(this)); }
  void OnDestroy() override {
    if (Instance.get() == static_cast<Self*>(this)) Instance = nullptr;
  }
  // Whether this is the instance (false once a copy has removed itself).
  bool isInstance() const { return Instance.get() == static_cast<const Self*>(this); }
};

}  // namespace lumivale
