#pragma once
// What every renderer shares: whether it draws, and its materials, one per sub-mesh.
//
// Materials follow the engine's rule: `sharedMaterials` are the materials as loaded, shared by
// every renderer that uses them; the first read of `materials()` gives this renderer its own
// copies (and keeps them), so a picture set on one object never shows on another.

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/material.h"

namespace lumivale::engine {

class Renderer : public Behaviour {
 public:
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

 protected:
  Renderer() = default;
  // A copy draws with what the original draws with, and takes copies of its own on its first
  // `materials()`: a picture set on the copy never shows on the original.
  Renderer(const Renderer& other) : Behaviour(other), shared_(other.shared_) {}
  size_t ownMaterialBytes() const;

 private:
  std::vector<std::shared_ptr<const Material>> shared_;
  std::vector<std::shared_ptr<Material>> own_;  // empty until copied or set
};

}  // namespace lumivale::engine
