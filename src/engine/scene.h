#pragma once
// A loaded scene: a name and its root objects. The engine keeps the active scene and the
// persistent one that holds what survives scene loads.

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
  size_t rootCount() const { return roots_.size(); }
  GameObject* root(size_t index) const { return roots_[index].get(); }
  std::vector<GameObject*> rootObjects() const;
  // The description the scene was loaded from (its ground, spawn points), or nothing.
  const SceneDescription* description() const { return description_.get(); }

 private:
  friend class GameObject;
  friend class Engine;
  void adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> release(GameObject* object);

  std::string name_;
  std::shared_ptr<const SceneDescription> description_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace lumivale::engine
