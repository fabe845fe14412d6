#pragma once
// Packaged resources by path ("Player/TitleBar", "statusobj/maikefeng"), as the client loads its
// templates and pictures. They lie under the application's data folder in "Resources/":
//   <path>.json          an object tree, written as an object of a scene file (name, tag, active,
//                        position, rotation, scale, components, children)
//   <path>.png / .jpg    a picture
//   <path>.txt           a text
// and, made by the tools at build time, in "Resources/" of the packaged bundles folder (the
// streaming-assets path):
//   <path>.assetbundle   a model: an asset bundle whose main asset is the object tree (static
//                        meshes, materials, pictures, tags, colliders), as "Furniture/<fma_id>"
// A loaded resource is kept and handed out again; `UnloadUnusedAssets` releases those nothing
// else holds any more.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset_bundle.h"
#include "engine/prefab.h"
#include "engine/texture.h"

namespace lumivale::engine {

class Resources {
 public:
  // nullptr (and a warning) when there is no such resource.
  static std::shared_ptr<const Prefab> LoadPrefab(const std::string& path);
  static std::shared_ptr<Texture2D> LoadTexture(const std::string& path);
  static std::shared_ptr<const TextAsset> LoadText(const std::string& path);

  // The names (without folder and extension, sorted, each once) of the packaged files directly in
  // `folder` that end in one of `extensions` (".png"): what a whole folder of pictures or clips
  // loads. Empty for a folder that is not packaged.
  static std::vector<std::string> NamesIn(const std::string& folder, std::initializer_list<const char*> extensions);

  // Releases the loaded resources that only this cache still holds; answers how many went.
  static int UnloadUnusedAssets();
  static size_t cachedCount();
  static void resetStatics();

  // The object tree of a scene-file object (shared by packaged resources and tests).
  static std::shared_ptr<const Prefab> PrefabFromDescription(const ObjectDescription& description);
};

}  // namespace lumivale::engine
