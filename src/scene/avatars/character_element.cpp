/*
 * Turns database records into elements and loads the assets of each element by polling. IsLoaded
 * opens the bundle, starts the three asset requests once it is open, and answers true when they
 * have ended; GetSkinnedMeshRenderer and GetBoneNames then read those requests, so they come after
 * it. Bundle loads sit in one map shared by all elements, while asset requests and bone names are
 * kept per element.
 */
#include "scene/avatars/character_element.h"

#include "core/web/global_vars.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"

namespace lumivale {

std::optional<StringHolder> StringHolder::From(const engine::DataRecord& record) {
  if (record.className != "StringHolder") return std::nullopt;
  auto it = record.data.find("content");
  if (it == record.data.end() || !it->is_array()) return std::nullopt;
  StringHolder h;
  // One entry that is not a text rejects the whole record. Names are matched to bone indices by
  // position, so leaving one out would shift those after it.
  for (const auto& s : *it) {
    if (!s.is_string()) return std::nullopt;
    h.content.push_back(s.get<std::string>());
  }
  return h;
}

std::optional<CharacterElementHolder> CharacterElementHolder::From(const engine::DataRecord& record) {
  if (record.className != "CharacterElementHolder") return std::nullopt;
  auto it = record.data.find("content");
  if (it == record.data.end() || !it->is_array()) return std::nullopt;
  CharacterElementHolder h;
  for (const auto& e : *it) {
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("bundleName") ||
        !e["bundleName"].is_string())
      return std::nullopt;
    h.content.push_back(std::make_shared<CharacterElement>(e["name"].get<std::string>(), e["bundleName"].get<std::string>()));
  }
  return h;
}

CharacterElement::CharacterElement(std::string elementName, std::string bundle)
    : name(std::move(elementName)), bundleName(std::move(bundle)) {}

std::pair<std::string, std::string> CharacterElement::characterAndCategory(const std::string& bundleName) {
  auto strip = [](std::string s) {
    static const std::string kSuffix = ".assetbundle";
    // Removes every occurrence, not just one at the end; each erase shortens the text, so the loop
    // ends.
    for (size_t at; (at = s.find(kSuffix)) != std::string::npos;) s.erase(at, kSuffix.size());
    return s;
  };
  const size_t first = bundleName.find('_');
  if (first == std::string::npos) return {strip(bundleName), ""};
  std::string character = bundleName.substr(0, first);
  // The category runs up to a second "_" if there is one: "girl_top_2.assetbundle" gives first =
  // 4, next = 8 and "top". Otherwise it takes the rest, so "girl_hips.assetbundle" first yields
  // "hips.assetbundle" and strip leaves "hips".
  const size_t next = bundleName.find('_', first + 1);
  std::string category = bundleName.substr(first + 1, next == std::string::npos ? std::string::npos : next - first - 1);
  if (const size_t bar = category.find('|'); bar != std::string::npos) category.erase(bar);
  return {std::move(character), strip(std::move(category))};
}

std::string CharacterElement::bundlePath(const std::string& fileName) { return GlobalVars::AssetbundleBaseURL() + fileName; }

std::shared_ptr<engine::AssetBundleCreateRequest> CharacterElement::bundle() {
  // The slot keeps its request even when the load fails, so a bundle that cannot be opened is not
  // tried again until resetStatics clears the map.
  auto& slot = assetBundles[bundleName];
  if (!slot) slot = engine::AssetBundle::LoadFromFileAsync(bundlePath(bundleName));
  return slot;
}

bool CharacterElement::bundleFailed() const {
  // Looks the bundle up without going through bundle(), so asking never starts a load; a load not
  // begun or still running counts as not failed.
  auto it = assetBundles.find(bundleName);
  return it != assetBundles.end() && it->second->isDone() && !it->second->assetBundle();
}

bool CharacterElement::IsLoaded() {
  auto request = bundle();
  if (!request->isDone()) return false;
  auto loaded = request->assetBundle();
  if (!loaded) {
    // IsLoaded is polled, so the flag holds the error to one line per element.
    if (!reported_) {
      reported_ = true;
      engine::Debug::LogError("avatar element \"" + name + "\": bundle cannot be opened: " + request->error());
    }
    return false;
  }
  // All three requests start in the same call and load side by side. A finished request can still
  // hold nothing; the two getters check for that.
  if (!gameObjectRequest) gameObjectRequest = loaded->LoadAssetAsync<engine::Prefab>("rendererobject");
  if (!materialRequest) materialRequest = loaded->LoadAssetAsync<engine::Material>(name);
  if (!boneNameRequest) boneNameRequest = loaded->LoadAssetAsync<engine::DataRecord>("bonenames");
  return gameObjectRequest->isDone() && materialRequest->isDone() && boneNameRequest->isDone();
}

engine::SkinnedMeshRenderer* CharacterElement::GetSkinnedMeshRenderer() {
  auto prefab = gameObjectRequest ? gameObjectRequest->get<engine::Prefab>() : nullptr;
  auto material = materialRequest ? materialRequest->get<engine::Material>() : nullptr;
  if (!prefab || !material) {
    engine::Debug::LogError("avatar element \"" + name + "\": bundle " + bundleName + " lacks " +
                            (prefab ? "its material" : "\"rendererobject\""));
    return nullptr;
  }
  engine::GameObject* copy = prefab->Instantiate();
  auto* renderer = copy->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  if (!renderer) {
    engine::Debug::LogError("avatar element \"" + name + "\": \"rendererobject\" has no skinned mesh renderer");
    // The caller only gets nullptr here and could not destroy the copy itself.
    engine::GameObject::Destroy(copy);
    return nullptr;
  }
  renderer->setSharedMaterial(material);
  return renderer;
}

const std::vector<std::string>& CharacterElement::GetBoneNames() {
  static const std::vector<std::string> kNone;
  // The first result is kept, even the empty one after a failure, so the error is logged once and
  // the first call has to follow a true IsLoaded.
  if (!boneNames_) {
    auto record = boneNameRequest ? boneNameRequest->get<engine::DataRecord>() : nullptr;
    if (record) boneNames_ = StringHolder::From(*record);
    if (!boneNames_) {
      engine::Debug::LogError("avatar element \"" + name + "\": bundle " + bundleName + " has no \"bonenames\" StringHolder");
      boneNames_ = StringHolder{};
    }
  }
  return boneNames_->content;
}

}  // namespace lumivale
