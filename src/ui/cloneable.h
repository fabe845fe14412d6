#pragma once
// Copies of interface objects (rows and cells made from a template): a component that can be
// copied implements `Cloneable`. The copy is made in two steps: every object and component of the
// tree is copied with its plain values, then every copy points its references that lead into the
// original tree at their copies (a row's text label at the row copy's label), as the engine does.
//
// A copy's Awake runs before its values are copied (the engine wakes a component as it is added);
// OnEnable and Start run after, because the tree is copied inactive. Copyable components therefore
// read their values in OnEnable or Start. Listeners added in code are not copied.

#include <unordered_map>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"

namespace lumivale::ui {

class CloneMap {
 public:
  void add(const engine::Object* original, engine::Object* copy) { map_[original] = copy; }
  engine::Object* find(const engine::Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  // The copy of the referenced object when it lies in the copied tree; otherwise the reference.
  template <class T>
  engine::Ref<T> remap(const engine::Ref<T>& ref) const {
    T* original = ref.get();
    if (!original) return ref;
    if (auto* copy = dynamic_cast<T*>(find(original))) return copy;
    return ref;
  }
  template <class T>
  void remapInPlace(engine::Ref<T>& ref) const {
    ref = remap(ref);
  }

 private:
  std::unordered_map<const engine::Object*, engine::Object*> map_;
};

class Cloneable {
 public:
  virtual ~Cloneable() = default;
  // Adds a copy of this component with its plain values to `target` and answers it.
  virtual engine::Component* CloneTo(engine::GameObject& target) const = 0;
  virtual void RemapReferences(const CloneMap&) {}
};

}  // namespace lumivale::ui
