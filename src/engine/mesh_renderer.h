#pragma once
// Static meshes: a MeshFilter holds the mesh an object shows and its MeshRenderer draws it with
// one material per sub-mesh, placed by the object's transform (floors, walls, furniture). The
// software rasteriser draws them beside the skinned meshes.
//
// Scene files and packaged models name them as components:
//   {"type": "MeshFilter"}  {"type": "MeshRenderer", "enabled": true}
// (the mesh and materials themselves come from a model bundle, see Resources).

#include <memory>

#include "engine/component.h"
#include "engine/mesh.h"
#include "engine/renderer.h"

namespace lumivale::engine {

class MeshFilter final : public Component {
 public:
  MeshFilter() = default;
  MeshFilter(const MeshFilter&) = default;
  // The mesh as loaded, shared by every copy of the object.
  std::shared_ptr<const Mesh> sharedMesh;
};

class MeshRenderer final : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer&) = default;
  // What this renderer holds for itself: its own materials.
  size_t ownedMemoryBytes() const { return sizeof(*this) + ownMaterialBytes(); }
};

}  // namespace lumivale::engine
