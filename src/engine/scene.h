#pragma once
// A loaded scene: a name and its root objects. The engine keeps the active scene and the
// persistent one that holds what survives scene loads.
//
// The roots stand in creation order in slots; a root that leaves (destroyed, moved under a parent,
// kept across loads) leaves its slot empty, so that taking one out costs the same among 20 roots as
// among 20,000. The empty slots are squeezed out once they are as many as the roots. Walk the roots
// with `rootSlots()` and `rootAt(i)`, passing over the empty slots (nullptr).

#include <memory>
#include <string>
#include <vector>

namespace lumivale::engine {

class GameObject;
struct SceneDescription;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // The roots, without the empty slots.
  size_t rootCount() const { return roots_.size() - holes_; }
  // Slots of roots in creation order; an empty one is nullptr.
  size_t rootSlots() const { return roots_.size(); }
  GameObject* rootAt(size_t slot) const { return roots_[slot].get(); }
  std::vector<GameObject*> rootObjects() const;
  // The root's place among the roots (empty slots not counted).
  size_t rootIndexOf(const GameObject* object) const;
  // The description the scene was loaded from (its ground, spawn points), or nothing.
  const SceneDescription* description() const { return description_.get(); }

 private:
  friend class GameObject;
  friend class Engine;
  void adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> release(GameObject* object);
  void squeeze();

  std::string name_;
  std::shared_ptr<const SceneDescription> description_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  size_t holes_ = 0;
};

}  // namespace lumivale::engine
