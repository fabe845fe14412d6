#pragma once
// An object tree kept as an asset (a bundle's "rendererobject" or "characterbase", a packaged
// resource): every node with its placement and components, and the skinned mesh renderers with
// their meshes, materials and bones, and the static meshes with theirs.
//
// At the first use the description is built once into a template (GameObject::CreateTemplate: out
// of every scene, never woken); every `Instantiate` is then the engine's copy of that template
// (copy constructors, references re-pointed into the copy), woken in the scene it is put in. The
// meshes and materials are shared by every copy until a copy takes its own.
//
// Components are named as in scene files and made through the ComponentRegistry with their
// parameters. Two kinds are made anew on each copy instead, before it activates: a type that
// leaves copies (engine::NotCopied), and a name the build has not registered when the template is
// built. A name still unregistered at a copy is skipped with one log line per name, so a feature
// that registers later fills its slot on the next copy.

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
  // A static mesh: the node gets a MeshFilter with the mesh and a MeshRenderer with the materials.
  struct StaticMesh {
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<const Material>> materials;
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
    std::optional<StaticMesh> staticMesh;
    std::vector<int> children;  // node indices, in order
  };

  std::string name;
  // nodes[0] is the root; children come after their parent.
  std::vector<Node> nodes;

  // Builds a copy under `parent` (or as a root of the active scene) and answers its root, named as
  // the tree's root; nullptr without an engine or nodes.
  GameObject* Instantiate(GameObject* parent = nullptr) const;
  GameObject* Instantiate(glm::vec3 position, glm::quat rotation, GameObject* parent = nullptr) const;
  // The template the copies come from, built at the first ask from `nodes` (read then, not later)
  // with the running engine; nullptr without an engine or nodes.
  const GameObject* Template() const;

  // Checks that children and bones name nodes of the tree and that every node but the root has
  // exactly one parent; answers the first fault.
  bool Validate(std::string& error) const;

 private:
  // Main thread only, like every object tree. A copied description builds its own template.
  struct Stored {
    struct PerCopy {
      Ref<GameObject> node;  // in the template
      ComponentDescription description;
    };
    Ref<GameObject> root;
    std::vector<PerCopy> perCopy;
    Stored() = default;
    Stored(const Stored&) {}
    Stored& operator=(const Stored&) { return release(), *this; }
    ~Stored() { release(); }
    void release();
  };
  GameObject* buildTemplate() const;
  GameObject* copy(GameObject* parent, const glm::vec3* position, const glm::quat* rotation) const;
  mutable Stored stored_;
};

}  // namespace lumivale::engine
