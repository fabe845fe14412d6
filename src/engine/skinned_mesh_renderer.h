#pragma once
// Draws a skinned mesh: the mesh, the bones its bone indices name (transforms of the skeleton),
// one material per sub-mesh, and whether it keeps skinning while off screen.
//
// Materials follow the engine's rule: `sharedMaterials` are the materials as loaded, shared by
// every renderer that uses them; the first read of `materials()` gives this renderer its own
// copies (and keeps them), so pictures set on one avatar never show on another.

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/material.h"
#include "engine/mesh.h"

namespace lumivale::engine {

class SkinnedMeshRenderer final : public Behaviour {
 public:
  SkinnedMeshRenderer() = default;
  // A copy draws the same mesh with what the original draws with, and takes copies of its own on
  // its first `materials()`: a picture set on the copy never shows on the original.
  SkinnedMeshRenderer(const SkinnedMeshRenderer& other);
  // Bones inside the copied tree are the copy's own skeleton.
  void RemapReferences(const CloneMap& map) override;

  std::shared_ptr<const Mesh> sharedMesh;
  std::vector<Ref<Transform>> bones;
  Ref<Transform> rootBone;
  bool updateWhenOffscreen = false;

  const std::vector<std::shared_ptr<const Material>>& sharedMaterials() const { return shared_; }
  void setSharedMaterials(std::vector<std::shared_ptr<const Material>> materials);
  // This renderer's own materials, copied from the shared ones on first use.
  const std::vector<std::shared_ptr<Material>>& materials();
  // Takes the given materials as this renderer's own.
  void setMaterials(std::vector<std::shared_ptr<Material>> materials);
  // The first material (own copy), or nullptr when there is none.
  Material* material();
  // The material a sub-mesh is drawn with: the own copy when there is one, else the shared one.
  const Material* drawnMaterial(size_t index) const {
    if (!own_.empty()) return index < own_.size() ? own_[index].get() : nullptr;
    return index < shared_.size() ? shared_[index].get() : nullptr;
  }
  // Sets the first material slot (adding one when the renderer has none); shared, not copied yet.
  void setSharedMaterial(std::shared_ptr<const Material> material);

  // What this renderer holds for itself: its mesh when no one else holds it, and its own
  // materials. Used to report the memory of one avatar.
  size_t ownedMemoryBytes() const;

 private:
  std::vector<std::shared_ptr<const Material>> shared_;
  std::vector<std::shared_ptr<Material>> own_;  // empty until copied or set
};

}  // namespace lumivale::engine
