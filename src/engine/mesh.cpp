/*
 * Stores triangle lists per sub-mesh, joins several meshes into one and checks that the arrays fit
 * together. The vertex arrays are public and can be changed freely, so nothing keeps them
 * consistent between calls; Validate tests them on request. Indices are relative to the mesh's own
 * arrays, which is why CombineMeshes has to shift them.
 */
#include "engine/mesh.h"

namespace lumivale::engine {

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
  auto m = std::make_shared<Mesh>();
  m->name = std::move(name);
  return m;
}

void Mesh::setSubMeshCount(int count) { subMeshes_.resize(count < 0 ? 0 : static_cast<size_t>(count)); }

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
  // The answer is a reference, so the empty list has to outlive the call.
  static const std::vector<uint32_t> kNone;
  if (subMesh < 0 || subMesh >= subMeshCount()) return kNone;
  return subMeshes_[static_cast<size_t>(subMesh)];
}

void Mesh::SetTriangles(std::vector<uint32_t> triangles, int subMesh) {
  if (subMesh < 0) return;
  // Setting sub-mesh 3 on a mesh that has one also creates 1 and 2, both empty.
  if (subMesh >= subMeshCount()) setSubMeshCount(subMesh + 1);
  subMeshes_[static_cast<size_t>(subMesh)] = std::move(triangles);
}

bool Mesh::CombineMeshes(const std::vector<CombineInstance>& parts) {
  vertices.clear();
  normals.clear();
  uv.clear();
  boneWeights.clear();
  bindposes.clear();
  subMeshes_.clear();

  // A source's attributes are kept only if every source has them, so the arrays stay aligned.
  bool allNormals = true, allUv = true, allWeights = true;
  for (const auto& p : parts) {
    if (!p.mesh) continue;
    const Mesh& m = *p.mesh;
    allNormals &= m.normals.size() == m.vertices.size();
    allUv &= m.uv.size() == m.vertices.size();
    allWeights &= m.boneWeights.size() == m.vertices.size();
  }

  bool complete = true;
  const Mesh* previous = nullptr;
  uint32_t vertexBase = 0;
  for (const auto& p : parts) {
    // A skipped part leaves no empty sub-mesh behind, so the ones after it move down: if the
    // second of three is skipped, the third becomes sub-mesh 1.
    if (!p.mesh || p.subMeshIndex < 0 || p.subMeshIndex >= p.mesh->subMeshCount()) {
      complete = false;
      continue;
    }
    const Mesh& m = *p.mesh;
    if (&m != previous) {
      // Both bases are taken before the source is appended. After a first mesh of 100 vertices and
      // 20 bind poses, the second one's vertex index 5 becomes 105 and its bone index 3 becomes
      // 23.
      vertexBase = static_cast<uint32_t>(vertices.size());
      const int32_t boneBase = static_cast<int32_t>(bindposes.size());
      vertices.insert(vertices.end(), m.vertices.begin(), m.vertices.end());
      if (allNormals) normals.insert(normals.end(), m.normals.begin(), m.normals.end());
      if (allUv) uv.insert(uv.end(), m.uv.begin(), m.uv.end());
      if (allWeights) {
        boneWeights.reserve(boneWeights.size() + m.boneWeights.size());
        for (BoneWeight w : m.boneWeights) {
          for (auto& i : w.boneIndex) i += boneBase;
          boneWeights.push_back(w);
        }
      }
      bindposes.insert(bindposes.end(), m.bindposes.begin(), m.bindposes.end());
      previous = &m;
    }
    const auto& source = m.GetTriangles(p.subMeshIndex);
    std::vector<uint32_t> triangles;
    triangles.reserve(source.size());
    for (uint32_t i : source) triangles.push_back(i + vertexBase);
    subMeshes_.push_back(std::move(triangles));
  }
  if (!allWeights) boneWeights.clear();
  return complete;
}

bool Mesh::Validate(std::string& error) const {
  const size_t n = vertices.size();
  // The comma operator sets `error` and then returns false; when all checks pass, `error` is left
  // as it was.
  if (!normals.empty() && normals.size() != n) return error = "normals do not match the vertices", false;
  if (!uv.empty() && uv.size() != n) return error = "UVs do not match the vertices", false;
  if (!boneWeights.empty() && boneWeights.size() != n) return error = "bone weights do not match the vertices", false;
  for (size_t s = 0; s < subMeshes_.size(); ++s) {
    if (subMeshes_[s].size() % 3 != 0) return error = "sub-mesh " + std::to_string(s) + " holds a partial triangle", false;
    for (uint32_t i : subMeshes_[s])
      if (i >= n) return error = "sub-mesh " + std::to_string(s) + " names a missing vertex", false;
  }
  // Only bones with a weight above zero are checked, so an unused slot may hold any index.
  for (const auto& w : boneWeights)
    for (int k = 0; k < 4; ++k)
      if (w.weight[k] > 0 && (w.boneIndex[k] < 0 || static_cast<size_t>(w.boneIndex[k]) >= bindposes.size()))
        return error = "a bone weight names a missing bone", false;
  return true;
}

size_t Mesh::memoryBytes() const {
  // Counts the elements in use, not the capacity the vectors may have reserved beyond them.
  size_t bytes = vertices.size() * sizeof(glm::vec3) + normals.size() * sizeof(glm::vec3) + uv.size() * sizeof(glm::vec2) +
                 boneWeights.size() * sizeof(BoneWeight) + bindposes.size() * sizeof(glm::mat4) + name.size();
  for (const auto& s : subMeshes_) bytes += s.size() * sizeof(uint32_t);
  return bytes;
}

}  // namespace lumivale::engine
