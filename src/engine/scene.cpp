#include "engine/scene.h"

#include <algorithm>

#include "engine/game_object.h"

namespace lumivale::engine {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

void Scene::adopt(std::unique_ptr<GameObject> object) {
  object->scene_ = this;
  roots_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::release(GameObject* object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == object; });
  if (it == roots_.end()) return nullptr;
  auto owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

}  // namespace lumivale::engine
