#pragma once
// A triangle mesh as the renderers use it: vertices with normals and one UV set, sub-meshes (one
// index list each, drawn with the renderer's material of the same index), and for skinning four
// bone weights per vertex and one bind pose per bone. Meshes are plain data shared by whoever
// draws them; the last holder frees it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace lumivale::engine {

// Up to four bones per vertex; indices refer to the renderer's bones and the mesh's bind poses.
struct BoneWeight {
  std::array<int32_t, 4> boneIndex{0, 0, 0, 0};
  std::array<float, 4> weight{0, 0, 0, 0};
  bool operator==(const BoneWeight&) const = default;
};

class Mesh {
 public:
  static std::shared_ptr<Mesh> Create(std::string name = {});

  std::string name;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;  // empty, or one per vertex
  std::vector<glm::vec2> uv;       // empty, or one per vertex
  std::vector<BoneWeight> boneWeights;  // empty, or one per vertex
  std::vector<glm::mat4> bindposes;     // one per bone

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // Resizes the sub-mesh list; new sub-meshes are empty.
  void setSubMeshCount(int count);
  // The triangle indices of a sub-mesh; an index out of range answers an empty list.
  const std::vector<uint32_t>& GetTriangles(int subMesh) const;
  void SetTriangles(std::vector<uint32_t> triangles, int subMesh);

  // One part of a combine: the sub-mesh `subMeshIndex` of `mesh`.
  struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    int subMeshIndex = 0;
  };
  // Replaces this mesh's content with the parts, each its own sub-mesh in list order. Vertices are
  // taken as they are (the parts are already in one space). Skinning is kept: each distinct source
  // mesh brings its bind poses once, and its bone indices move by the bind poses of the meshes
  // before it, so the renderer's bones list must hold each source's bones in the same order.
  // Consecutive parts of one mesh share its vertices. Parts without a mesh or with a sub-mesh index
  // out of range are skipped (and answer false), so the result never points at missing vertices.
  bool CombineMeshes(const std::vector<CombineInstance>& parts);

  // Checks the invariants (attribute counts, indices in range, whole triangles, bone indices below
  // the bind pose count); answers the first fault found.
  bool Validate(std::string& error) const;
  // Bytes of the arrays this mesh holds (what one copy of it costs).
  size_t memoryBytes() const;

 private:
  std::vector<std::vector<uint32_t>> subMeshes_;
};

}  // namespace lumivale::engine
