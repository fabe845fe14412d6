#pragma once
// Writes asset bundles in the format AssetBundle reads (see asset_bundle.h): the bundle maker of
// tools/ and the tests build their bundles with it. Nodes, skinned meshes, materials, pictures and
// clips go into the glTF part; the header names the assets and carries the components.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/mesh.h"
#include "engine/texture.h"

namespace lumivale::engine {

class AssetBundleWriter {
 public:
  AssetBundleWriter();
  ~AssetBundleWriter();
  AssetBundleWriter(const AssetBundleWriter&) = delete;
  AssetBundleWriter& operator=(const AssetBundleWriter&) = delete;

  explicit AssetBundleWriter(std::string bundleName);

  // A picture, stored as PNG; answers its image index.
  int addPicture(const std::string& name, const Texture2D& picture);
  struct MaterialDesc {
    std::string name;
    std::string shader = "Lumivale/SkinnedAvatar";
    int mainPicture = -1;  // image index
    glm::vec4 color{1.0f};
    std::vector<std::pair<std::string, glm::vec4>> colors;
    std::vector<std::pair<std::string, int>> pictures;  // named textures besides the main one
  };
  int addMaterial(const MaterialDesc& desc);

  // A node under `parent` (-1: a root); answers its index.
  int addNode(const std::string& name, int parent = -1, glm::vec3 position = glm::vec3(0.0f),
              glm::quat rotation = glm::quat(1, 0, 0, 0), glm::vec3 scale = glm::vec3(1.0f));
  void setNodeTag(int node, const std::string& tag);
  void setNodeActive(int node, bool active);
  // Components are written as in scene files: {"type": ..., parameters}.
  void addComponent(int node, nlohmann::json component);
  void setUpdateWhenOffscreen(int node, bool value);
  // A skinned mesh renderer without a mesh yet (glTF has no empty meshes), as an avatar base's
  // root carries for the merged mesh.
  void addEmptyRenderer(int node);

  // Puts `mesh` on `node` as a skinned mesh (one glTF primitive per sub-mesh, with the material of
  // the same index) bound to `joints` (node indices, in the order of the mesh's bone indices);
  // the mesh's bind poses become the skin's inverse bind matrices. Answers the glTF mesh index.
  int addSkinnedMesh(int node, const Mesh& mesh, const std::vector<int>& materials, const std::vector<int>& joints,
                     int skeletonRoot = -1);
  // Puts `mesh` on `node` as a static mesh (drawn where the node is, no skin); one glTF primitive
  // per sub-mesh with the material of the same index. Answers the glTF mesh index.
  int addStaticMesh(int node, const Mesh& mesh, const std::vector<int>& materials);
  // The skin of a mesh, -1 for a static one.
  int skinOfMesh(int meshIndex) const;

  // A clip turning `node` about the up axis over `length` seconds.
  int addClip(const std::string& name, float length, const std::string& wrapMode, int node);
  // A clip of keys: per node, its rotations and (when given) positions at the key times, linear; the
  // last key of some node is at `length`.
  struct ClipKeys {
    int node = -1;
    std::vector<float> times;
    std::vector<glm::quat> rotations;  // one per time
    std::vector<glm::vec3> positions;  // empty, or one per time
  };
  int addClip(const std::string& name, float length, const std::string& wrapMode, const std::vector<ClipKeys>& keys);

  // Named assets.
  void addObject(const std::string& name, int node);
  void addMaterialAsset(const std::string& name, int material);
  void addMeshAsset(const std::string& name, int mesh);
  void addPictureAsset(const std::string& name, int image);
  void addClipAsset(const std::string& name, int clip);
  void addText(const std::string& name, const std::string& text);
  void addRecord(const std::string& name, const std::string& className, nlohmann::json data);
  void setMainAsset(const std::string& name);

  // The whole file.
  std::vector<uint8_t> bytes() const;
  // Writes the file; answers the failure text.
  std::optional<std::string> write(const std::string& path) const;

 private:
  struct Model;
  int meshData(const Mesh& mesh, const std::vector<int>& materials);
  std::unique_ptr<Model> model_;
};

}  // namespace lumivale::engine
