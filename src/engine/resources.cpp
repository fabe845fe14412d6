/*
 * Loads prefabs, pictures and texts by path and keeps the results in one static map. A load looks
 * up a key made of a kind prefix and the path, and on a miss reads the file, converts it and
 * stores the result. Failures are logged but not stored, so a later call tries the disk again.
 * Entries stay until UnloadUnusedAssets finds that nothing else holds them, or resetStatics
 * empties the map.
 */
#include "engine/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <variant>
#include <vector>

#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/transform.h"

namespace lumivale::engine {
namespace {

using Cached = std::variant<std::shared_ptr<const Prefab>, std::shared_ptr<Texture2D>, std::shared_ptr<const TextAsset>>;
std::map<std::string, Cached>& cache() {
  static std::map<std::string, Cached> c;
  return c;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string resourcePath(const std::string& path) { return Application::dataPath() + "/Resources/" + path; }
std::string modelPath(const std::string& path) {
  return Application::streamingAssetsPath() + "/Resources/" + path + ".assetbundle";
}

// A packaged model: a bundle whose main asset is its object tree. Read at once, as every resource.
std::shared_ptr<const Prefab> loadModel(const std::string& path, bool& found) {
  std::ifstream in(modelPath(path), std::ios::binary);
  // Tells a file that cannot be opened from one that opens but yields no prefab; LoadPrefab adds
  // its "no object" warning just for the first, as the second has logged its own error here.
  found = static_cast<bool>(in);
  if (!found) return nullptr;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory(bytes, error);
  if (!bundle) {
    Debug::LogError("Resources: model \"" + path + "\": " + error);
    return nullptr;
  }
  auto main = bundle->mainAsset();
  auto prefab = main ? main->as<Prefab>() : nullptr;
  if (!prefab) Debug::LogError("Resources: model \"" + path + "\" has no object tree as its main asset");
  return prefab;
}

// T must match an alternative of Cached exactly, const included: std::get_if does not compile for
// a type the variant lacks.
template <class T>
std::shared_ptr<T> cached(const std::string& key) {
  auto it = cache().find(key);
  if (it == cache().end()) return nullptr;
  if (auto* p = std::get_if<std::shared_ptr<T>>(&it->second)) return *p;
  return nullptr;
}

// Flattens the tree depth first, parents before children, with links as indices into p.nodes. A
// root with children A and C, where A has a child B, is stored as root 0, A 1, B 2, C 3, and the
// root's children are 1 and 3.
void addNode(Prefab& p, const ObjectDescription& d) {
  const size_t index = p.nodes.size();
  Prefab::Node n;
  n.name = d.name;
  n.tag = d.tag;
  n.layer = d.layer;
  n.active = d.active;
  n.position = d.position;
  n.rotation = Transform::Euler(d.rotation);
  n.scale = d.scale;
  n.components = d.components;
  p.nodes.push_back(std::move(n));
  for (const auto& c : d.children) {
    // The parent is reached by index each time because push_back in the recursion may move the
    // nodes, which would leave a reference dangling. The child's index is the size before it is
    // added.
    p.nodes[index].children.push_back(static_cast<int>(p.nodes.size()));
    addNode(p, c);
  }
}

}  // namespace

std::shared_ptr<const Prefab> Resources::PrefabFromDescription(const ObjectDescription& description) {
  auto p = std::make_shared<Prefab>();
  p->name = description.name;
  addNode(*p, description);
  return p;
}

std::shared_ptr<const Prefab> Resources::LoadPrefab(const std::string& path) {
  // The prefix lets a prefab, a picture and a text share one path without colliding in the map.
  const std::string key = "prefab:" + path;
  if (auto p = cached<const Prefab>(key)) return p;
  auto text = readFile(resourcePath(path) + ".json");
  // The JSON description wins; a packaged model is tried when there is none.
  if (!text) {
    bool found = false;
    auto model = loadModel(path, found);
    if (!found) Debug::LogWarning("Resources: no object \"" + path + "\"");
    if (model) cache()[key] = model;
    return model;
  }
  // An object of a scene file, read by the scene reader.
  auto object = nlohmann::json::parse(*text, nullptr, false);
  // Parsing runs with exceptions off, so malformed text arrives as a discarded value and not as a
  // throw.
  if (object.is_discarded() || !object.is_object()) {
    Debug::LogError("Resources: \"" + path + "\" is not a JSON object");
    return nullptr;
  }
  std::string error;
  // The scene reader takes whole scenes, so the object is wrapped in a scene of one and taken out
  // again below.
  auto scene = SceneDescription::Parse(nlohmann::json{{"name", path}, {"objects", {object}}}.dump(), error);
  if (!scene || scene->objects.size() != 1) {
    Debug::LogError("Resources: \"" + path + "\": " + error);
    return nullptr;
  }
  auto prefab = PrefabFromDescription(scene->objects.front());
  cache()[key] = prefab;
  return prefab;
}

std::shared_ptr<Texture2D> Resources::LoadTexture(const std::string& path) {
  const std::string key = "texture:" + path;
  if (auto t = cached<Texture2D>(key)) return t;
  for (const char* ext : {".png", ".jpg"}) {
    auto bytes = readFile(resourcePath(path) + ext);
    if (!bytes) continue;
    auto t = Texture2D::Decode(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    // A file that exists but does not decode ends the search; a .jpg beside a broken .png is not
    // tried.
    if (!t) {
      Debug::LogError("Resources: picture \"" + path + "\" cannot be decoded");
      return nullptr;
    }
    // Keeps the part after the last slash: "ui/coin" becomes "coin". Without a slash, rfind gives
    // npos, and npos + 1 wraps to 0, which keeps the whole path.
    t->setName(path.substr(path.rfind('/') + 1));
    cache()[key] = t;
    return t;
  }
  Debug::LogWarning("Resources: no picture \"" + path + "\"");
  return nullptr;
}

std::shared_ptr<const TextAsset> Resources::LoadText(const std::string& path) {
  const std::string key = "text:" + path;
  if (auto t = cached<const TextAsset>(key)) return t;
  auto text = readFile(resourcePath(path) + ".txt");
  if (!text) {
    Debug::LogWarning("Resources: no text \"" + path + "\"");
    return nullptr;
  }
  auto t = std::make_shared<const TextAsset>(TextAsset{path, *text});
  cache()[key] = t;
  return t;
}

std::vector<std::string> Resources::NamesIn(const std::string& folder, std::initializer_list<const char*> extensions) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overloads keep a missing folder from throwing; the loop then ends at once and
  // the list is empty.
  for (fs::directory_iterator it(resourcePath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path& file = it->path();
    const std::string ext = file.extension().string();
    // Extensions are compared exactly, so they need their leading dot and matching case.
    if (std::none_of(extensions.begin(), extensions.end(), [&](const char* e) { return ext == e; })) continue;
    names.push_back(file.stem().string());
  }
  // Directory order is unspecified, and unique removes just neighbouring duplicates, so the sort
  // comes first. With both extensions asked for, coin.png and coin.jpg give one "coin".
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

int Resources::UnloadUnusedAssets() {
  int released = 0;
  for (auto it = cache().begin(); it != cache().end();) {
    // The map's own pointer counts as one, so a count of 1 means that nobody else holds the asset.
    const long holders = std::visit([](const auto& p) { return p.use_count(); }, it->second);
    if (holders <= 1) {
      it = cache().erase(it);
      ++released;
    } else {
      ++it;
    }
  }
  return released;
}

size_t Resources::cachedCount() { return cache().size(); }

void Resources::resetStatics() { cache().clear(); }

}  // namespace lumivale::engine
