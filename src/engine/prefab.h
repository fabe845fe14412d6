#pragma once
// An object tree kept as an asset (a bundle's "rendererobject" or "characterbase", a packaged
// resource): every node with its placement and components, and the skinned mesh renderers with
// their meshes, materials and bones. `Instantiate` builds a new copy of the tree in the scene each
// time; the meshes and materials are shared by every copy until a copy takes its own.
//
// Components are named as in scene files and made through the ComponentRegistry with their
// parameters; a name the build has not registered is skipped with one log line per name, so a
// feature that registers later fills its slot on the next copy.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/game_object.h"
#include "engine/material.h"
#include "engine/mesh.h"
#include "engine/scene_description.h"

namespace lumivale::engine {

class Prefab {
 public:
  struct Renderer {
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<const Material>> materials;
    std::vector<int> bones;  // node indices; -1 for a bone outside this tree
    int rootBone = -1;
    bool updateWhenOffscreen = false;
  };
  struct Node {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<ComponentDescription> components;
    std::optional<Renderer> renderer;
    std::vector<int> children;  // node indices, in order
  };

  std::string name;
  // nodes[0] is the root; children come after their parent.
  std::vector<Node> nodes;

  // Builds a copy under `parent` (or as a root of the active scene) and answers its root.
  GameObject* Instantiate(GameObject* parent = nullptr) const;
  GameObject* Instantiate(glm::vec3 position, glm::quat rotation, GameObject* parent = nullptr) const;

  // Checks that children and bones name nodes of the tree and that every node but the root has
  // exactly one parent; answers the first fault.
  bool Validate(std::string& error) const;
};

}  // namespace lumivale::engine
