#pragma once
// Draws a skinned mesh: the mesh, the bones its bone indices name (transforms of the skeleton),
// one material per sub-mesh (the materials of Renderer), and whether it keeps skinning while off
// screen.

#include <memory>
#include <vector>

#include "engine/mesh.h"
#include "engine/renderer.h"

namespace lumivale::engine {

class SkinnedMeshRenderer final : public Renderer {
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

  // What this renderer holds for itself: its mesh when no one else holds it, and its own
  // materials. Used to report the memory of one avatar.
  size_t ownedMemoryBytes() const;
};

}  // namespace lumivale::engine
