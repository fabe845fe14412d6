#pragma once
// Builds dressed avatars: a configuration (the element worn in each category) of one character,
// polled until the character's base and every configured element have loaded, then merged onto a
// copy of the base (or in place onto an avatar built before): one skinned mesh with one sub-mesh
// per element part, the elements' bones found by name in the base's skeleton, the element
// materials copied for this avatar, and the pictures of the user's own designs applied.
//
// The class-wide members are the element database: loaded once, shared by every generator.

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/asset_bundle.h"
#include "engine/game_object.h"
#include "engine/texture.h"
#include "scene/avatars/character_element.h"

namespace lumivale {

class CharacterGenerator {
 public:
  using Picture = std::shared_ptr<engine::Texture2D>;
  // Category (a worn item's sp_id) -> item id -> the picture of that worn design.
  using TextureTable = std::map<std::string, std::map<int32_t, Picture>>;
  using ElementList = std::vector<std::shared_ptr<CharacterElement>>;
  using ElementIndex = std::map<std::string, std::map<std::string, ElementList>>;

  // A character or category the database does not hold.
  struct MissingEntry : std::out_of_range {
    using std::out_of_range::out_of_range;
  };

  static constexpr const char* kDatabaseFile = "CharacterElementDatabase.assetbundle";
  static constexpr const char* kBaseSuffix = "_characterbase.assetbundle";
  static constexpr const char* kBaseAsset = "characterbase";
  // How long start-up waits for the avatar assets before it tells the user they cannot be used.
  static constexpr double kStartupLimitSeconds = 15;
  static constexpr const char* kStartupFailureToast = "形象资源加载失败，请重新启动";

  static inline std::shared_ptr<engine::AssetBundleCreateRequest> databaseAsset;
  static inline std::optional<ElementIndex> sortedElements;
  static inline std::map<std::string, std::shared_ptr<engine::AssetBundleCreateRequest>> characterBaseAssets;
  static inline std::map<std::string, std::shared_ptr<engine::AssetBundleRequest>> characterBaseRequests;

  std::string currentCharacter;
  std::map<std::string, std::shared_ptr<CharacterElement>> currentConfiguration;

  // Whether the database is indexed; starts its load on the first call.
  static bool ReadyToUse();

  static std::unique_ptr<CharacterGenerator> CreateWithCharacterBySex(const std::string& character);
  static std::unique_ptr<CharacterGenerator> CreateWithCharacterBySingle(const std::string& character,
                                                                         const std::string& mountCategory);
  static std::unique_ptr<CharacterGenerator> CreateWithCharacterByTogether(const std::string& character,
                                                                           const std::optional<std::string>& mountCategory);

  // The base bundle load of the current character, or nothing without a character.
  std::shared_ptr<engine::AssetBundleCreateRequest> CurrentCharacterBase();

  void addConfig(const std::string& elementSet, const std::string& category);
  void AddElement(const std::string& category);  // throws MissingEntry
  void DelElement(const std::string& category);
  void clearElement();
  void ChangeCharacter(const std::string& character);  // throws MissingEntry, leaving it empty
  bool ConfigReady();

  // Each answers the avatar's root; nullptr (and an error line) when called before ConfigReady.
  engine::GameObject* Generate();
  engine::GameObject* Generate(glm::vec3 position, glm::quat rotation);
  engine::GameObject* Generate(const TextureTable& dicItem);
  engine::GameObject* Generate(const TextureTable& dicItem, const Picture& hipTexture);
  engine::GameObject* Generate(glm::vec3 position, glm::quat rotation, const TextureTable& dicTexture);
  engine::GameObject* Generate(engine::GameObject* root, const TextureTable& dicItem);
  engine::GameObject* Generate(engine::GameObject* root, const TextureTable& dicItem, const Picture& hipTexture);

  // Back to a process that has loaded nothing (the harness; the client keeps it all).
  static void resetStatics();

 private:
  struct MergeOptions {
    const TextureTable* table = nullptr;
    const Picture* hip = nullptr;
  };
  static const ElementList& elementsOf(const std::string& character, const std::string& category);
  static const ElementList* findElements(const std::string& character, const std::string& category);
  static void watchStartup(bool failed);
  std::shared_ptr<const engine::Prefab> basePrefab() const;
  engine::GameObject* newBase(bool named, const glm::vec3* position, const glm::quat* rotation);
  engine::GameObject* merge(engine::GameObject* root, const MergeOptions& options);
};

}  // namespace lumivale
