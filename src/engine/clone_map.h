#pragma once
// What a copy of an object tree maps: every original object and component of the tree to its copy.
// Components re-point their references into the copied tree through it (see
// Component::RemapReferences); a reference that leads out of the tree keeps its target.

#include <unordered_map>

#include "engine/object.h"

namespace lumivale::engine {

class CloneMap {
 public:
  void add(const Object* original, Object* copy) { map_[original] = copy; }
  Object* find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  size_t size() const { return map_.size(); }
  // The copy of the referenced object when it lies in the copied tree; otherwise the reference.
  template <class T>
  Ref<T> remap(const Ref<T>& ref) const {
    T* original = ref.get();
    if (!original) return ref;
    if (auto* copy = dynamic_cast<T*>(find(original))) return copy;
    return ref;
  }
  template <class T>
  void remapInPlace(Ref<T>& ref) const {
    ref = remap(ref);
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

}  // namespace lumivale::engine
