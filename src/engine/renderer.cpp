/*
 * Manages the two material lists of a renderer, the shared ones and its own copies, and keeps them
 * equally long once copies exist.
 */
#include "engine/renderer.h"

namespace lumivale::engine {

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<const Material>> materials) {
  shared_ = std::move(materials);
  own_.clear();
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  // Differing lengths mean that no copies have been made yet. Afterwards shared_ points at the
  // copies too, so the next read skips this block and sharedMaterials() answers with them.
  if (own_.size() != shared_.size()) {
    own_.clear();
    own_.reserve(shared_.size());
    for (const auto& m : shared_) own_.push_back(m ? m->Instantiate() : nullptr);
    shared_.assign(own_.begin(), own_.end());
  }
  return own_;
}

void Renderer::setMaterials(std::vector<std::shared_ptr<Material>> materials) {
  own_ = std::move(materials);
  shared_.assign(own_.begin(), own_.end());
}

Material* Renderer::material() {
  const auto& own = materials();
  return own.empty() ? nullptr : own.front().get();
}

void Renderer::setSharedMaterial(std::shared_ptr<const Material> material) {
  // Starts from the current list so that the other slots keep their materials.
  std::vector<std::shared_ptr<const Material>> list = shared_;
  if (list.empty())
    list.push_back(std::move(material));
  else
    list.front() = std::move(material);
  setSharedMaterials(std::move(list));
}

size_t Renderer::ownMaterialBytes() const {
  size_t bytes = 0;
  for (const auto& m : own_)
    if (m) bytes += m->memoryBytes();
  return bytes;
}

}  // namespace lumivale::engine
