/*
 * Keeps the root objects in slots, with each object carrying its own scene and slot number so that
 * leaving needs no search. `release` may leave a hole counted by `holes_`, and `squeeze` renumbers
 * the objects that stay.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/game_object.h"

namespace lumivale::engine {

// Defined here because destroying the roots needs the complete GameObject, which the header only
// forward-declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  out.reserve(rootCount());
  for (const auto& r : roots_)
    if (r) out.push_back(r.get());
  return out;
}

size_t Scene::rootIndexOf(const GameObject* object) const {
  // An object that is not a root here answers 0, the same as the first root.
  if (object->scene_ != this || object->rootSlot_ >= roots_.size() || roots_[object->rootSlot_].get() != object) return 0;
  return static_cast<size_t>(std::count_if(roots_.begin(), roots_.begin() + static_cast<std::ptrdiff_t>(object->rootSlot_),
                                           [](const auto& r) { return r != nullptr; }));
}

void Scene::adopt(std::unique_ptr<GameObject> object) {
  object->scene_ = this;
  object->rootSlot_ = roots_.size();
  roots_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::release(GameObject* object) {
  const size_t slot = object->rootSlot_;
  if (object->scene_ != this || slot >= roots_.size() || roots_[slot].get() != object) return nullptr;
  auto owned = std::move(roots_[slot]);
  if (slot + 1 == roots_.size())
    roots_.pop_back();
  else
    ++holes_;
  // Empty slots at the end go at once: with [A, hole, C], releasing C leaves no slots after A and
  // no holes.
  while (!roots_.empty() && !roots_.back()) {
    roots_.pop_back();
    --holes_;
  }
  if (holes_ * 2 > roots_.size()) squeeze();
  return owned;
}

void Scene::squeeze() {
  size_t kept = 0;
  for (auto& r : roots_) {
    if (!r) continue;
    r->rootSlot_ = kept;
    roots_[kept++] = std::move(r);
  }
  roots_.resize(kept);
  holes_ = 0;
}

}  // namespace lumivale::engine
