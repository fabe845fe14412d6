#include "engine/prefab.h"

#include <mutex>
#include <set>

#include "engine/component_registry.h"
#include "engine/debug_log.h"
#include "engine/skinned_mesh_renderer.h"

namespace lumivale::engine {
namespace {

// One line per component name the build lacks, not one per copy: avatars are copied often.
void reportMissing(const std::string& type, const std::string& prefab) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard lock(mutex);
  if (!reported.insert(type).second) return;
  Debug::Log("prefab \"" + prefab + "\": component \"" + type + "\" is not part of this build; skipped");
}

}  // namespace

GameObject* Prefab::Instantiate(GameObject* parent) const {
  if (nodes.empty()) return nullptr;
  std::vector<GameObject*> made(nodes.size(), nullptr);
  std::vector<bool> inactive;
  // Nodes are built parent first; components come after the whole tree exists, so a component's
  // Awake finds its children, and inactive nodes are switched off last, as a loaded scene does.
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    if (i == 0) made[0] = GameObject::Create(n.name, parent);
    if (!made[i]) continue;  // Validate keeps this from happening for packaged trees
    GameObject* go = made[i];
    go->setTag(n.tag);
    go->setLayer(n.layer);
    go->transform().setLocalPosition(n.position);
    go->transform().setLocalRotation(n.rotation);
    go->transform().setLocalScale(n.scale);
    for (int c : n.children)
      if (c > 0 && static_cast<size_t>(c) < nodes.size() && !made[static_cast<size_t>(c)])
        made[static_cast<size_t>(c)] = GameObject::Create(nodes[static_cast<size_t>(c)].name, go);
  }
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    GameObject* go = made[i];
    if (!go) continue;
    if (n.renderer) {
      auto* r = go->AddComponent<SkinnedMeshRenderer>();
      r->sharedMesh = n.renderer->mesh;
      r->setSharedMaterials(n.renderer->materials);
      r->updateWhenOffscreen = n.renderer->updateWhenOffscreen;
      for (int b : n.renderer->bones) {
        GameObject* bone = (b >= 0 && static_cast<size_t>(b) < made.size()) ? made[static_cast<size_t>(b)] : nullptr;
        r->bones.push_back(bone ? &bone->transform() : nullptr);
      }
      const int rb = n.renderer->rootBone;
      if (rb >= 0 && static_cast<size_t>(rb) < made.size() && made[static_cast<size_t>(rb)])
        r->rootBone = &made[static_cast<size_t>(rb)]->transform();
    }
    for (const auto& c : n.components) {
      if (!ComponentRegistry::Has(c.type)) {
        reportMissing(c.type, name);
        continue;
      }
      ComponentRegistry::Create(c.type, *go, c.params);
    }
  }
  for (size_t i = nodes.size(); i-- > 0;)
    if (made[i] && !nodes[i].active) made[i]->SetActive(false);
  return made[0];
}

GameObject* Prefab::Instantiate(glm::vec3 position, glm::quat rotation, GameObject* parent) const {
  GameObject* root = Instantiate(parent);
  if (root) {
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
  }
  return root;
}

bool Prefab::Validate(std::string& error) const {
  if (nodes.empty()) return error = "the tree has no root", false;
  std::vector<int> parents(nodes.size(), 0);
  for (size_t i = 0; i < nodes.size(); ++i) {
    for (int c : nodes[i].children) {
      if (c <= 0 || static_cast<size_t>(c) >= nodes.size() || static_cast<size_t>(c) <= i)
        return error = "node " + std::to_string(i) + " names a child that is not after it", false;
      ++parents[static_cast<size_t>(c)];
    }
    if (const auto& r = nodes[i].renderer) {
      for (int b : r->bones)
        if (b >= static_cast<int>(nodes.size())) return error = "a renderer names a missing bone", false;
      if (r->mesh) {
        std::string meshError;
        if (!r->mesh->Validate(meshError)) return error = "mesh \"" + r->mesh->name + "\": " + meshError, false;
      }
    }
  }
  for (size_t i = 1; i < nodes.size(); ++i)
    if (parents[i] != 1) return error = "node " + std::to_string(i) + " has " + std::to_string(parents[i]) + " parents", false;
  return true;
}

}  // namespace lumivale::engine
