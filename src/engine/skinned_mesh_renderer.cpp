#include "engine/skinned_mesh_renderer.h"

#include "engine/clone_map.h"
#include "engine/transform.h"

namespace lumivale::engine {

SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : Behaviour(other),
      sharedMesh(other.sharedMesh),
      bones(other.bones),
      rootBone(other.rootBone),
      updateWhenOffscreen(other.updateWhenOffscreen),
      shared_(other.shared_) {}

void SkinnedMeshRenderer::RemapReferences(const CloneMap& map) {
  for (auto& bone : bones) map.remapInPlace(bone);
  map.remapInPlace(rootBone);
}

void SkinnedMeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<const Material>> materials) {
  shared_ = std::move(materials);
  own_.clear();
}

const std::vector<std::shared_ptr<Material>>& SkinnedMeshRenderer::materials() {
  if (own_.size() != shared_.size()) {
    own_.clear();
    own_.reserve(shared_.size());
    for (const auto& m : shared_) own_.push_back(m ? m->Instantiate() : nullptr);
    shared_.assign(own_.begin(), own_.end());
  }
  return own_;
}

void SkinnedMeshRenderer::setMaterials(std::vector<std::shared_ptr<Material>> materials) {
  own_ = std::move(materials);
  shared_.assign(own_.begin(), own_.end());
}

Material* SkinnedMeshRenderer::material() {
  const auto& own = materials();
  return own.empty() ? nullptr : own.front().get();
}

void SkinnedMeshRenderer::setSharedMaterial(std::shared_ptr<const Material> material) {
  std::vector<std::shared_ptr<const Material>> list = shared_;
  if (list.empty())
    list.push_back(std::move(material));
  else
    list.front() = std::move(material);
  setSharedMaterials(std::move(list));
}

size_t SkinnedMeshRenderer::ownedMemoryBytes() const {
  size_t bytes = sizeof(*this) + bones.size() * sizeof(Ref<Transform>);
  if (sharedMesh && sharedMesh.use_count() == 1) bytes += sharedMesh->memoryBytes();
  for (const auto& m : own_)
    if (m) bytes += m->memoryBytes();
  return bytes;
}

}  // namespace lumivale::engine
