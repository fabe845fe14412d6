/*
 * Turns a flat list of nodes into one dormant object tree and makes each copy from it. The tree is
 * built at the first request and rebuilt if it was deleted or marked for deletion. Components that
 * cannot be cloned are set aside with their node and created again on each copy, found through the
 * clone map. Validation is a separate call that building does not make, so the build checks the
 * indices it follows itself.
 */
#include "engine/prefab.h"

#include <mutex>
#include <set>

#include "engine/component_registry.h"
#include "engine/debug_log.h"
#include "engine/mesh_renderer.h"
#include "engine/skinned_mesh_renderer.h"

namespace lumivale::engine {
namespace {

// One line per component name the build lacks, not one per copy: avatars are copied often.
void reportMissing(const std::string& type, const std::string& prefab) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard lock(mutex);
  // Keyed by component name alone: a second prefab lacking the same one logs nothing.
  if (!reported.insert(type).second) return;
  Debug::Log("prefab \"" + prefab + "\": component \"" + type + "\" is not part of this build; skipped");
}

}  // namespace

void Prefab::Stored::release() {
  // The template goes with its description (an unloaded resource); it never woke, so nothing of
  // it runs on the way out.
  if (GameObject* t = root.get()) GameObject::Destroy(t);
  root.reset();
  perCopy.clear();
}

const GameObject* Prefab::Template() const {
  // A template marked by Destroy still answers through its handle until the end of the frame, so
  // the mark is checked too and a marked one is replaced at once.
  if (GameObject* t = stored_.root.get(); t && !t->pendingDestroy()) return t;
  return buildTemplate();
}

GameObject* Prefab::buildTemplate() const {
  stored_.root.reset();
  stored_.perCopy.clear();
  if (nodes.empty()) return nullptr;
  // Runs parallel to nodes, so that child and bone indices lead straight to the objects; a null
  // entry is a node that was not made.
  std::vector<GameObject*> made(nodes.size(), nullptr);
  // Nodes are built parent first, the components once the whole tree exists, as a loaded scene
  // does; nothing of it wakes.
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    if (i == 0) made[0] = GameObject::CreateTemplate(n.name);
    if (!made[i]) continue;  // Validate keeps this from happening for packaged trees
    GameObject* go = made[i];
    go->setTag(n.tag);
    go->setLayer(n.layer);
    go->transform().setLocalPosition(n.position);
    go->transform().setLocalRotation(n.rotation);
    go->transform().setLocalScale(n.scale);
    // A child's index must be higher than its parent's: a lower one would be made after its own
    // turn in this loop and miss its tag, layer and placement. A node named twice stays under the
    // first parent.
    for (int c : n.children)
      if (c > 0 && static_cast<size_t>(c) < nodes.size() && !made[static_cast<size_t>(c)])
        made[static_cast<size_t>(c)] = GameObject::Create(nodes[static_cast<size_t>(c)].name, go);
  }
  if (!made[0]) return nullptr;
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
        // Null keeps the place of a missing bone, because the mesh's bind poses and weights
        // address bones by position.
        r->bones.push_back(bone ? &bone->transform() : nullptr);
      }
      const int rb = n.renderer->rootBone;
      if (rb >= 0 && static_cast<size_t>(rb) < made.size() && made[static_cast<size_t>(rb)])
        r->rootBone = &made[static_cast<size_t>(rb)]->transform();
    }
    if (n.staticMesh) {
      go->AddComponent<MeshFilter>()->sharedMesh = n.staticMesh->mesh;
      go->AddComponent<MeshRenderer>()->setSharedMaterials(n.staticMesh->materials);
    }
    for (const auto& c : n.components) {
      if (!ComponentRegistry::Has(c.type)) {
        stored_.perCopy.push_back({go, c});
        continue;
      }
      // What a factory adds must all follow a copy; otherwise the factory runs on each copy.
      const size_t before = go->componentCount();
      ComponentRegistry::Create(c.type, *go, c.params);
      bool copied = true;
      // If the object had 3 components and the factory added 2, entries 3 and 4 are checked; one
      // without a copier drops both, and the factory runs again on each copy.
      for (size_t k = before; k < go->componentCount(); ++k) copied = copied && go->componentAt(k)->copier_;
      if (!copied) {
        go->dropUnwokenComponents(before);
        stored_.perCopy.push_back({go, c});
      }
    }
  }
  for (size_t i = nodes.size(); i-- > 0;)
    if (made[i] && !nodes[i].active) made[i]->SetActive(false);
  // Set last, so a build that gave up leaves no template and the next request tries again.
  stored_.root = made[0];
  return made[0];
}

GameObject* Prefab::copy(GameObject* parent, const glm::vec3* position, const glm::quat* rotation) const {
  const GameObject* t = Template();
  if (!t) return nullptr;
  CloneMap map;
  return GameObject::Instantiate(*t, parent, &map, [&](GameObject& root) {
    root.setName(t->name());
    if (position) root.transform().setPosition(*position);
    if (rotation) root.transform().setRotation(*rotation);
    for (const auto& entry : stored_.perCopy) {
      // The stored node belongs to the template; the map leads to its counterpart in this copy.
      auto* node = dynamic_cast<GameObject*>(map.find(entry.node.get()));
      if (!node) continue;
      if (!ComponentRegistry::Has(entry.description.type)) {
        reportMissing(entry.description.type, name);
        continue;
      }
      ComponentRegistry::Create(entry.description.type, *node, entry.description.params);
    }
  });
}

GameObject* Prefab::Instantiate(GameObject* parent) const { return copy(parent, nullptr, nullptr); }

GameObject* Prefab::Instantiate(glm::vec3 position, glm::quat rotation, GameObject* parent) const {
  return copy(parent, &position, &rotation);
}

bool Prefab::Validate(std::string& error) const {
  if (nodes.empty()) return error = "the tree has no root", false;
  // Counts how often each node is named as a child. As children must also come after their parent,
  // a count of exactly 1 rules out cycles and orphans: if nodes 1 and 2 both name 3, the error is
  // "node 3 has 2 parents".
  std::vector<int> parents(nodes.size(), 0);
  for (size_t i = 0; i < nodes.size(); ++i) {
    for (int c : nodes[i].children) {
      if (c <= 0 || static_cast<size_t>(c) >= nodes.size() || static_cast<size_t>(c) <= i)
        return error = "node " + std::to_string(i) + " names a child that is not after it", false;
      ++parents[static_cast<size_t>(c)];
    }
    if (const auto& m = nodes[i].staticMesh; m && m->mesh) {
      std::string meshError;
      if (!m->mesh->Validate(meshError)) return error = "mesh \"" + m->mesh->name + "\": " + meshError, false;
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
