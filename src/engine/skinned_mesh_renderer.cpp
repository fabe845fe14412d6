/*
 * Copies a skinned mesh renderer, redirects its bones and adds up its memory. A fresh copy still
 * refers to the original's bones until `RemapReferences` runs.
 */
#include "engine/skinned_mesh_renderer.h"

#include "engine/clone_map.h"
#include "engine/transform.h"

namespace lumivale::engine {

// Fields are copied by name, so a new one must be added here too.
SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : Renderer(other),
      sharedMesh(other.sharedMesh),
      bones(other.bones),
      rootBone(other.rootBone),
      updateWhenOffscreen(other.updateWhenOffscreen) {}

void SkinnedMeshRenderer::RemapReferences(const CloneMap& map) {
  for (auto& bone : bones) map.remapInPlace(bone);
  map.remapInPlace(rootBone);
}

size_t SkinnedMeshRenderer::ownedMemoryBytes() const {
  size_t bytes = sizeof(*this) + bones.size() * sizeof(Ref<Transform>);
  // A mesh with other holders adds nothing here.
  if (sharedMesh && sharedMesh.use_count() == 1) bytes += sharedMesh->memoryBytes();
  return bytes + ownMaterialBytes();
}

}  // namespace lumivale::engine
