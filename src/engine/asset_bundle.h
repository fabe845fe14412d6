#pragma once
// Asset bundles: files of named assets (object trees with their components, meshes, materials,
// textures, animation clip records, texts and data records), opened asynchronously once per
// process and never unloaded.
//
// The file format (".assetbundle", little-endian):
//
//   bytes 0..3    "LVAB"
//   bytes 4..7    format version (1)
//   bytes 8..11   header length N
//   N bytes       header: UTF-8 JSON, below
//   the rest      a glTF 2.0 binary (GLB) holding the meshes, skins, materials, pictures,
//                 nodes and animations; absent (empty) when the bundle has none of them
//
// The GLB is a complete glTF file, so any glTF viewer opens it. The header names the assets and
// adds what glTF has no place for:
//
//   {
//     "name": "boy_top.assetbundle",
//     "mainAsset": "database",                                  optional
//     "assets": [
//       {"name": "rendererobject", "type": "GameObject", "node": 4},     a node and its subtree
//       {"name": "boy_top_red", "type": "Material", "material": 0},
//       {"name": "body", "type": "Mesh", "mesh": 0, "skin": 0},          skin optional
//       {"name": "skin", "type": "Texture2D", "image": 0},
//       {"name": "walk", "type": "AnimationClip", "animation": 2},
//       {"name": "notes", "type": "TextAsset", "text": "..."},
//       {"name": "bonenames", "type": "Record", "class": "StringHolder", "data": {...}}
//     ],
//     "nodes": [ per glTF node, optional: {"tag": "Player", "layer": 0, "active": true,
//                "updateWhenOffscreen": true, "renderer": true (a skinned mesh renderer, no mesh yet),
//                "components": [{"type": "PlayerProperty", ...parameters}]} ],
//     "materials": [ per glTF material: {"shader": "Lumivale/SkinnedAvatar",
//                    "colors": {"_RimColor": [r, g, b, a]}, "textures": {"_DiffuseMapTransA": image}} ],
//     "animations": [ per glTF animation: {"wrapMode": "Loop"} ]
//   }
//
// A node with a mesh and a skin becomes a skinned mesh renderer: its mesh (each glTF primitive a
// sub-mesh, in order, with POSITION, NORMAL, TEXCOORD_0, JOINTS_0, WEIGHTS_0 and the skin's inverse
// bind matrices as bind poses), one material per primitive and the skin's joints as bones. A node
// with a mesh and no skin becomes a static mesh: a MeshFilter with that mesh and a MeshRenderer
// with one material per primitive, drawn where the node is (rooms, furniture, packaged models). The
// glTF material's base colour texture is "_MainTex" and its base colour factor "_Color". An
// "Animation" component without "clips" gets the records of the glTF animations (name, length,
// wrap mode, and the clip itself: its rotation and translation channels, linear or step, by the
// target node's name, which the component poses under the animated object). Pictures are PNG or JPEG, decoded with the platform codec.
//
// Loads are asynchronous operations: a bundle is read and decoded on a worker thread and is done
// at the first ask in a later frame than the one that started it; an asset load is done at the
// first ask in a later frame. Tasks await them with `co_await engine::until(...)`.

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/material.h"
#include "engine/mesh.h"
#include "engine/prefab.h"
#include "engine/texture.h"

namespace lumivale::engine {

enum class AssetType { GameObject, Mesh, Material, Texture2D, AnimationClip, TextAsset, Record };
std::string_view assetTypeName(AssetType type);

struct TextAsset {
  std::string name;
  std::string text;
};

// A data record of a class the engine does not know (game code reads it by its class name).
struct DataRecord {
  std::string name;
  std::string className;
  nlohmann::json data;
};

// What a bundle says of a clip; the animation component is built from these records.
struct AnimationClipRecord {
  std::string name;
  float length = 0;
  std::string wrapMode = "Default";
  // The clip with its channels (the bones it turns and moves, by node name), kept for the animation
  // components built from this bundle (AnimationClip::Kept).
  std::string source;
};

// One loaded asset: its type and the shared, read-only object.
struct Asset {
  std::string name;
  AssetType type = AssetType::Record;
  std::shared_ptr<const void> object;

  template <class T>
  std::shared_ptr<const T> as() const;
};

// The asset type a C++ type loads as.
template <class T>
constexpr AssetType assetTypeOf() {
  if constexpr (std::is_same_v<T, Prefab>) return AssetType::GameObject;
  else if constexpr (std::is_same_v<T, Mesh>) return AssetType::Mesh;
  else if constexpr (std::is_same_v<T, Material>) return AssetType::Material;
  else if constexpr (std::is_same_v<T, Texture2D>) return AssetType::Texture2D;
  else if constexpr (std::is_same_v<T, AnimationClipRecord>) return AssetType::AnimationClip;
  else if constexpr (std::is_same_v<T, TextAsset>) return AssetType::TextAsset;
  else {
    static_assert(std::is_same_v<T, DataRecord>, "not an asset type");
    return AssetType::Record;
  }
}

template <class T>
std::shared_ptr<const T> Asset::as() const {
  if (type != assetTypeOf<T>()) return nullptr;
  return std::static_pointer_cast<const T>(object);
}

class AssetBundle;

// The load of a named asset. Done at the first ask in a frame after the one that started it.
class AssetBundleRequest {
 public:
  bool isDone() const;
  // The asset, or nullptr when the bundle has no asset of that name and type.
  const std::shared_ptr<const Asset>& asset() const { return asset_; }
  template <class T>
  std::shared_ptr<const T> get() const {
    return asset_ ? asset_->as<T>() : nullptr;
  }

 private:
  friend class AssetBundle;
  std::shared_ptr<const Asset> asset_;
  long long startFrame_ = 0;
};

// The opening of a bundle file.
class AssetBundleCreateRequest {
 public:
  // Done at the first ask in a frame after the start, once the worker has finished (it is waited
  // for then; bundles are small and packaged).
  bool isDone() const;
  // The bundle, or nullptr when the file could not be opened or read (see `error`).
  std::shared_ptr<const AssetBundle> assetBundle() const;
  const std::string& path() const { return path_; }
  const std::string& error() const;

 private:
  friend class AssetBundle;
  struct Result {
    std::shared_ptr<const AssetBundle> bundle;
    std::string error;
  };
  const Result& result() const;
  std::string path_;
  long long startFrame_ = 0;
  mutable std::shared_future<Result> future_;
};

class AssetBundle {
 public:
  // Starts opening the file at `path` (a file path; "jar:file://<package>!/assets/<name>" is read
  // from the packaged streaming-assets folder). Every later call for the same path answers the
  // same request: a file is opened once per process.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
  // Reads and decodes a bundle now (tools, tests).
  static std::shared_ptr<const AssetBundle> LoadFromMemory(const std::vector<uint8_t>& bytes, std::string& error);
  // How many files this process has opened (each path counts once).
  static int openedFileCount();
  // Forgets the open bundles (a fresh start of the harness; the client itself never unloads).
  static void resetStatics();

  const std::string& name() const { return name_; }
  // The main asset, or nullptr when the bundle names none.
  std::shared_ptr<const Asset> mainAsset() const;
  std::shared_ptr<const Asset> find(std::string_view assetName, AssetType type) const;
  bool Contains(std::string_view assetName) const;
  std::vector<std::string> GetAllAssetNames() const;

  // Starts loading the named asset of that type (done in a later frame).
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view assetName, AssetType type) const;
  template <class T>
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view assetName) const {
    return LoadAssetAsync(assetName, assetTypeOf<T>());
  }

 private:
  friend class AssetBundleDecoder;
  std::string name_;
  std::string mainAsset_;
  std::multimap<std::string, std::shared_ptr<const Asset>, std::less<>> assets_;
};

}  // namespace lumivale::engine
