#pragma once
// One entry of the avatar element database: an element (a body, a worn item, a mount) of one
// character and category, and the loading of its three assets from its bundle ("rendererobject",
// the material named after the element, "bonenames"). Elements are shared by every avatar that
// wears them; bundles and assets load once per process and stay.
//
// The asset records of the database bundles: `CharacterElementHolder` (the database: every element
// in database order) and `StringHolder` (an element's bone names, in the order of its mesh's bone
// indices). Bundles carry them as data records of those class names.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset_bundle.h"
#include "engine/skinned_mesh_renderer.h"

namespace lumivale {

struct StringHolder {
  std::vector<std::string> content;
  // Nothing when the record is not a StringHolder or its content is not a list of texts.
  static std::optional<StringHolder> From(const engine::DataRecord& record);
};

class CharacterElement;

struct CharacterElementHolder {
  std::vector<std::shared_ptr<CharacterElement>> content;
  static std::optional<CharacterElementHolder> From(const engine::DataRecord& record);
};

class CharacterElement {
 public:
  CharacterElement(std::string name, std::string bundleName);

  std::string name;
  std::string bundleName;
  std::shared_ptr<engine::AssetBundleRequest> gameObjectRequest;
  std::shared_ptr<engine::AssetBundleRequest> materialRequest;
  std::shared_ptr<engine::AssetBundleRequest> boneNameRequest;

  // Every element bundle opened so far, by bundle name; the elements of one bundle share its load.
  static inline std::map<std::string, std::shared_ptr<engine::AssetBundleCreateRequest>> assetBundles;

  // Character and category from a bundle name: "girl_hair|2.assetbundle" is girl / hair. A name
  // without "_" has the whole name (".assetbundle" removed) as character and an empty category.
  static std::pair<std::string, std::string> characterAndCategory(const std::string& bundleName);
  // Where a packaged bundle lies (the packaged-assets folder followed by the file name).
  static std::string bundlePath(const std::string& fileName);

  // Whether the three assets have loaded; starts whatever is missing.
  bool IsLoaded();
  // The skinned mesh renderer of a new copy of the element's object, with the element's material
  // as its first; the caller destroys the copy. nullptr (and an error line) when the bundle lacks
  // the object, the material or a skinned mesh renderer on the object.
  engine::SkinnedMeshRenderer* GetSkinnedMeshRenderer();
  // The element's bone names (empty when the bundle lacks them).
  const std::vector<std::string>& GetBoneNames();
  // Whether the element's bundle failed to open (it never loads then).
  bool bundleFailed() const;

  static void resetStatics() { assetBundles.clear(); }

 private:
  std::shared_ptr<engine::AssetBundleCreateRequest> bundle();
  std::optional<StringHolder> boneNames_;
  bool reported_ = false;
};

}  // namespace lumivale
