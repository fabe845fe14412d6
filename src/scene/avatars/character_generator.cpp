/*
 * Loads the avatar database and character bases, then merges configured elements into one skinned
 * mesh. ReadyToUse must answer true before a factory is called, because the factories look
 * elements up in the index it builds. ConfigReady is then polled until the base and every
 * configured element have loaded, and a Generate variant passes a new or given root to merge.
 * Database, index and base loads are static and shared by all generators; the character and its
 * configuration belong to one generator. Load failures from both polls meet in watchStartup, which
 * tells the user once.
 */
#include "scene/avatars/character_generator.h"

#include <algorithm>
#include <unordered_map>

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/skinned_mesh_renderer.h"

namespace lumivale {
namespace {

// One watch serves both the database and the character bases: whichever fails first uses up the
// single toast and the single error line guarded by reported, until resetStatics.
struct StartupWatch {
  std::optional<double> firstAsk;
  bool toasted = false;
  bool reported = false;
};
StartupWatch& startupWatch() {
  static StartupWatch w;
  return w;
}

double now() {
  engine::Engine* e = engine::Engine::current();
  // Without a current engine the clock stands at 0.
  return e ? e->time() : 0.0;
}

constexpr const char* kHips = "hips";

}  // namespace

// ---- the database ----

void CharacterGenerator::watchStartup(bool failed) {
  auto& w = startupWatch();
  // The wait counts from the first call that found something not ready, not from process start.
  // With a first ask at 2 s, a pending load at 16 s returns quietly (14 < 15) and one at 17 s
  // raises the toast; a known failure raises it at once.
  if (!w.firstAsk) w.firstAsk = now();
  // A failure is known for sure, or the wait has gone on too long: the user is told once, rather
  // than looking at a world without avatars and no word why.
  if (w.toasted || (!failed && now() - *w.firstAsk < kStartupLimitSeconds)) return;
  w.toasted = true;
  engine::Debug::LogError("avatar assets: not ready after " + std::to_string(now() - *w.firstAsk) + " s");
  ResultTips::ShowToastUI(kStartupFailureToast, nullptr, RichText::HexColor::White);
}

bool CharacterGenerator::ReadyToUse() {
  // Polled until true: the first call starts the load, later ones wait for it, and the first call
  // after it ends builds the index. If the content is unusable, each further poll comes through
  // the failure branch again, where the watch's flags keep the log and the toast from repeating.
  if (!databaseAsset) databaseAsset = engine::AssetBundle::LoadFromFileAsync(CharacterElement::bundlePath(kDatabaseFile));
  if (!databaseAsset->isDone()) {
    watchStartup(false);
    return false;
  }
  if (sortedElements) return true;
  auto bundle = databaseAsset->assetBundle();
  auto main = bundle ? bundle->mainAsset() : nullptr;
  auto record = main ? main->as<engine::DataRecord>() : nullptr;
  auto holder = record ? CharacterElementHolder::From(*record) : std::nullopt;
  if (!holder) {
    auto& w = startupWatch();
    if (!w.reported) {
      w.reported = true;
      engine::Debug::LogError(std::string("avatar element database: ") +
                              (bundle ? "the main asset is not a CharacterElementHolder" : databaseAsset->error()));
    }
    watchStartup(true);
    return false;
  }
  // The index is built aside and moved into place complete, so a set sortedElements always means a
  // full index. push_back keeps database order within a category, so the front() taken by the
  // factories is the category's first database entry.
  ElementIndex index;
  for (const auto& element : holder->content) {
    auto [character, category] = CharacterElement::characterAndCategory(element->bundleName);
    index[character][category].push_back(element);
  }
  sortedElements = std::move(index);
  return true;
}

const CharacterGenerator::ElementList* CharacterGenerator::findElements(const std::string& character,
                                                                         const std::string& category) {
  // Answers nullptr for a missing index, an unknown character, an unknown category or an empty
  // list, so a list that comes back has a front(). The pointer leads into sortedElements and lasts
  // until resetStatics.
  if (!sortedElements) return nullptr;
  auto c = sortedElements->find(character);
  if (c == sortedElements->end()) return nullptr;
  auto k = c->second.find(category);
  if (k == c->second.end() || k->second.empty()) return nullptr;
  return &k->second;
}

const CharacterGenerator::ElementList& CharacterGenerator::elementsOf(const std::string& character,
                                                                       const std::string& category) {
  if (const ElementList* list = findElements(character, category)) return *list;
  // This is also thrown while the index is not built yet, so ReadyToUse has to have answered true
  // before.
  throw MissingEntry("the element database has no category \"" + category + "\" for character \"" + character + "\"");
}

void CharacterGenerator::resetStatics() {
  databaseAsset.reset();
  sortedElements.reset();
  characterBaseAssets.clear();
  characterBaseRequests.clear();
  // Clearing the watch starts the 15 s wait anew and allows the toast again.
  startupWatch() = {};
  CharacterElement::resetStatics();
}

// ---- factories and configuration ----

std::unique_ptr<CharacterGenerator> CharacterGenerator::CreateWithCharacterBySex(const std::string& character) {
  auto g = std::make_unique<CharacterGenerator>();
  // The character is taken as given, while ChangeCharacter lowercases it. If it has no "hips",
  // elementsOf throws and the unique_ptr frees the unfinished generator.
  g->currentCharacter = character;
  g->currentConfiguration[kHips] = elementsOf(character, kHips).front();
  return g;
}

std::unique_ptr<CharacterGenerator> CharacterGenerator::CreateWithCharacterBySingle(const std::string& character,
                                                                                    const std::string& mountCategory) {
  auto g = std::make_unique<CharacterGenerator>();
  g->currentCharacter = character;
  g->currentConfiguration[kHips] = elementsOf(character, kHips).front();
  // The mount is required here and an unknown category throws; CreateWithCharacterByTogether skips
  // the mount when it is absent or empty.
  g->currentConfiguration[mountCategory] = elementsOf(character, mountCategory).front();
  return g;
}

std::unique_ptr<CharacterGenerator> CharacterGenerator::CreateWithCharacterByTogether(
    const std::string& character, const std::optional<std::string>& mountCategory) {
  auto g = std::make_unique<CharacterGenerator>();
  g->currentCharacter = character;
  // The two bodies have categories of their own, so there is no plain "hips" entry, and
  // clearElement, which spares only that one, would remove both.
  g->currentConfiguration["bhips"] = elementsOf(character, "bhips").front();
  g->currentConfiguration["ghips"] = elementsOf(character, "ghips").front();
  if (mountCategory && !mountCategory->empty())
    g->currentConfiguration[*mountCategory] = elementsOf(character, *mountCategory).front();
  return g;
}

void CharacterGenerator::addConfig(const std::string& elementSet, const std::string& category) {
  // The element may come from another character's set than currentCharacter. If the set lacks the
  // category, what is worn there stays and nothing is thrown, unlike in AddElement.
  if (const ElementList* list = findElements(elementSet, category)) currentConfiguration[category] = list->front();
}

void CharacterGenerator::AddElement(const std::string& category) {
  // The right side of the assignment is evaluated first, so when the lookup throws, the
  // configuration keeps its previous entry for the category.
  currentConfiguration[category] = elementsOf(currentCharacter, category).front();
}

void CharacterGenerator::DelElement(const std::string& category) { currentConfiguration.erase(category); }

// Takes off everything but the "hips" body. erase answers the next iterator, which keeps the walk
// valid while entries go.
void CharacterGenerator::clearElement() {
  for (auto it = currentConfiguration.begin(); it != currentConfiguration.end();)
    it = it->first == kHips ? std::next(it) : currentConfiguration.erase(it);
}

void CharacterGenerator::ChangeCharacter(const std::string& character) {
  currentConfiguration.clear();
  currentCharacter = character;
  // Database lookups are case-sensitive, so "Girl" has to become "girl" first. The unsigned char
  // matters because std::tolower is undefined for negative values, which a plain char can hold.
  std::transform(currentCharacter.begin(), currentCharacter.end(), currentCharacter.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  currentConfiguration[kHips] = elementsOf(currentCharacter, kHips).front();
}

std::shared_ptr<engine::AssetBundleCreateRequest> CharacterGenerator::CurrentCharacterBase() {
  if (currentCharacter.empty()) return nullptr;
  auto& slot = characterBaseAssets[currentCharacter];
  // For "girl" this opens "girl_characterbase.assetbundle". The load is kept per character, so all
  // generators of that character share it.
  if (!slot) slot = engine::AssetBundle::LoadFromFileAsync(CharacterElement::bundlePath(currentCharacter + kBaseSuffix));
  return slot;
}

bool CharacterGenerator::ConfigReady() {
  // Works in stages, each needing the one before: the base bundle, the prefab inside it, then the
  // elements. Only failures reach the watch from here; a load still running just answers false.
  auto base = CurrentCharacterBase();
  if (!base || !base->isDone()) return false;
  auto bundle = base->assetBundle();
  if (!bundle) {
    auto& w = startupWatch();
    if (!w.reported) {
      w.reported = true;
      engine::Debug::LogError("avatar base of \"" + currentCharacter + "\": " + base->error());
    }
    watchStartup(true);
    return false;
  }
  // Kept by character because basePrefab looks the request up here when an avatar is generated.
  auto& request = characterBaseRequests[currentCharacter];
  if (!request) request = bundle->LoadAssetAsync<engine::Prefab>(kBaseAsset);
  if (!request->isDone()) return false;
  for (auto& [category, element] : currentConfiguration) {
    // The first element not loaded ends the call, so elements after it in category order start
    // loading only on a later poll.
    if (!element->IsLoaded()) {
      if (element->bundleFailed()) watchStartup(true);
      return false;
    }
  }
  return true;
}

// ---- generation ----

std::shared_ptr<const engine::Prefab> CharacterGenerator::basePrefab() const {
  // Only reads the request that ConfigReady made and never starts a load itself.
  auto it = characterBaseRequests.find(currentCharacter);
  if (it == characterBaseRequests.end() || !it->second->isDone()) return nullptr;
  return it->second->get<engine::Prefab>();
}

engine::GameObject* CharacterGenerator::newBase(bool named, const glm::vec3* position, const glm::quat* rotation) {
  auto prefab = basePrefab();
  if (!prefab) {
    engine::Debug::LogError("CharacterGenerator: the base of \"" + currentCharacter + "\" is not loaded (ConfigReady first)");
    return nullptr;
  }
  engine::GameObject* root = prefab->Instantiate();
  // A null position or rotation leaves the prefab's own in place. The root is named after the
  // character, for instance "girl", or else keeps the copied object's name with "(Clone)" added.
  if (position) root->transform().setPosition(*position);
  if (rotation) root->transform().setRotation(*rotation);
  root->setName(named ? currentCharacter : root->name() + "(Clone)");
  return root;
}

// The variants differ only in the root and the options they hand to merge. A nullptr from newBase
// passes through merge, so the error line comes from newBase alone.
engine::GameObject* CharacterGenerator::Generate() { return merge(newBase(true, nullptr, nullptr), {}); }

engine::GameObject* CharacterGenerator::Generate(glm::vec3 position, glm::quat rotation) {
  return merge(newBase(true, &position, &rotation), {});
}

engine::GameObject* CharacterGenerator::Generate(const TextureTable& dicItem) {
  // The options hold bare pointers to the caller's arguments, which is enough because merge is
  // done with them before it returns.
  return merge(newBase(false, nullptr, nullptr), {&dicItem, nullptr});
}

engine::GameObject* CharacterGenerator::Generate(const TextureTable& dicItem, const Picture& hipTexture) {
  return merge(newBase(true, nullptr, nullptr), {&dicItem, &hipTexture});
}

engine::GameObject* CharacterGenerator::Generate(glm::vec3 position, glm::quat rotation, const TextureTable& dicTexture) {
  return merge(newBase(true, &position, &rotation), {&dicTexture, nullptr});
}

engine::GameObject* CharacterGenerator::Generate(engine::GameObject* root, const TextureTable& dicItem) {
  // Dresses an existing avatar in place: no base is copied, and the root keeps its name and
  // position.
  return merge(root, {&dicItem, nullptr});
}

engine::GameObject* CharacterGenerator::Generate(engine::GameObject* root, const TextureTable& dicItem,
                                                 const Picture& hipTexture) {
  return merge(root, {&dicItem, &hipTexture});
}

engine::GameObject* CharacterGenerator::merge(engine::GameObject* root, const MergeOptions& options) {
  if (!root) return nullptr;
  // The skeleton as it stands before any element is handled; the first transform of a name wins.
  std::vector<engine::Transform*> transforms;
  root->GetComponentsInChildren(transforms);
  // The keys are views, not copies, so the transforms and their names have to stay unchanged while
  // byName is in use.
  std::unordered_map<std::string_view, engine::Transform*> byName;
  byName.reserve(transforms.size());
  for (engine::Transform* t : transforms) byName.emplace(t->name(), t);

  // The three lists grow together in element order, since sub-meshes, materials and bone indices
  // are matched by position. An element without a renderer is skipped before it adds to any of
  // them, so the rest stay aligned.
  std::vector<engine::Mesh::CombineInstance> parts;
  std::vector<std::shared_ptr<engine::Material>> materials;
  std::vector<engine::Ref<engine::Transform>> bones;

  // The configuration is kept in ascending category order, which serves both merge orders: the
  // texture-table variants sort ascending, the plain ones take any stable order.
  for (auto& [category, element] : currentConfiguration) {
    engine::Debug::Log("Element的bundleName = " + element->bundleName);
    engine::SkinnedMeshRenderer* renderer = element->GetSkinnedMeshRenderer();
    if (!renderer) continue;
    const auto& own = renderer->materials();
    // The pictures go onto what materials() answers, which has to be this avatar's own copy,
    // because the element's material is shared with other avatars wearing it.
    if (!own.empty() && own.front()) {
      engine::Material& first = *own.front();
      // The name is searched for "hips" anywhere, so "bhips" and "ghips" take the picture too. A
      // null picture leaves the texture as it is.
      if (options.hip && *options.hip && element->name.find(kHips) != std::string::npos) first.setMainTexture(*options.hip);
      if (options.table)
        if (auto pictures = options.table->find(category); pictures != options.table->end())
          for (const auto& [itemId, picture] : pictures->second)  // ascending ids: the highest stays
            if (picture && picture->width() >= 1 && picture->height() >= 1) {
              // With items 12 and 40, the picture of 12 is set first and 40 then replaces it in
              // both slots. If 40 is null or has no pixels it is skipped, and 12 stays.
              first.SetTexture(engine::Material::kMainTex, picture);
              first.SetTexture("_DiffuseMapTransA", picture);
            }
    }
    materials.insert(materials.end(), own.begin(), own.end());
    if (renderer->sharedMesh)
      for (int s = 0; s < renderer->sharedMesh->subMeshCount(); ++s) parts.push_back({renderer->sharedMesh, s});
    // Bone indices of each element follow its bone names. A name the skeleton lacks keeps its
    // place with the root as stand-in, so the bones of every later element stay where their
    // indices point.
    // Names beyond the mesh's bones bind nothing; missing names would shift every later bone.
    const auto& names = element->GetBoneNames();
    // The mesh's bind poses, not the names, decide how many bones are added. With 3 bind poses and
    // 2 names the third bone is the root, so the next element still starts 3 further on; with 5
    // names the last two are ignored.
    const size_t boneCount = renderer->sharedMesh ? renderer->sharedMesh->bindposes.size() : 0;
    for (size_t i = 0; i < boneCount; ++i) {
      engine::Transform* bone = nullptr;
      if (i < names.size())
        if (auto it = byName.find(names[i]); it != byName.end()) bone = it->second;
      if (!bone) {
        engine::Debug::LogWarning("avatar element \"" + element->name + "\": no bone \"" +
                                  (i < names.size() ? names[i] : std::string()) + "\" in the base; the root stands in");
        bone = &root->transform();
      }
      bones.push_back(bone);
    }
    // The renderer may sit on a child of the copy, so the climb goes to the topmost object;
    // destroying only the renderer's own object would leave the rest in the scene.
    engine::GameObject* copy = &renderer->gameObject();
    while (copy->parent()) copy = copy->parent();
    engine::GameObject::Destroy(copy);
  }

  // An avatar dressed before already has this renderer on its root and is refilled; a new base may
  // lack one and gets it here.
  auto* target = root->GetComponent<engine::SkinnedMeshRenderer>();
  if (!target) target = root->AddComponent<engine::SkinnedMeshRenderer>();
  auto mesh = engine::Mesh::Create(currentCharacter);
  mesh->CombineMeshes(parts);
  // The mesh and material copies this replaces go with their last holder: an in-place
  // generation leaves nothing of the avatar's previous dress behind.
  target->sharedMesh = std::move(mesh);
  target->bones = std::move(bones);
  target->setMaterials(std::move(materials));
  return root;
}

}  // namespace lumivale
