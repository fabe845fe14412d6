#pragma once
// Builds the signed-in user's own avatar and keeps it dressed. The first spawner placed in a scene
// claims the static slots and survives scene loads; each frame it waits for the element database
// and the user record, configures a generator from the worn items, waits (a limited time) for the
// pictures of the user's own designs and builds the avatar at the client state's position. Then it
// re-dresses that avatar in place whenever an item is put on or taken off, or rebuilds it hidden
// when the user rides and the walking avatar is put aside.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "core/records/produt_item.h"
#include "scene/avatars/character_generator.h"
#include "scene/avatars/design_picture_wait.h"

namespace lumivale {

class User;

// One per scene, claimed once: copies would fight over the static slots.
class SpawnPointHero : public engine::Behaviour, public engine::NotCopied {
 public:
  static inline engine::Ref<engine::GameObject> _rootObj;
  static inline engine::Ref<SpawnPointHero> instance;

  engine::Ref<engine::GameObject> hero;
  std::unique_ptr<CharacterGenerator> generator;
  bool newCharacterRequested = true;
  bool isFirstLoad = false;
  bool usingLatestConfig = false;
  CharacterGenerator::TextureTable dicItem;
  std::vector<ProdutItemPtr> addItemList;
  bool isUpdateing = false;
  bool isBuildGen = false;
  std::map<std::string, int32_t> spDic;

  // Puts on / takes off an item given as the JSON text of its record. A missing key, a value of the
  // wrong kind or (putting on) a category the user's character lacks throws before anything changes.
  void AddElement(const std::string& jsonItem);
  void DelElement(const std::string& jsonItem);
  // Items expired or were repaired: the configuration is rebuilt from the item list.
  void updateOutDateItem();
  // Throws the avatar away and rearms the first build.
  void resetDataInfo();
  engine::GameObject* getPlayer() const { return hero.get(); }

  // What other features add to the own avatar (the local player controller and the joystick
  // reporter); an empty slot adds nothing.
  struct Features {
    std::function<void(engine::GameObject& avatar)> addPlayerControler;
    std::function<void(engine::GameObject& avatar)> addCharacterAnimationDungeon;
    static Features& slots();
  };

  // The own-avatar slots of the client state (`BaseDataFeatures`) served by the spawner.
  static void registerFeatures();
  static void resetStatics();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool rebuildConfiguration(User& user);
  bool takePendingItems(User& user);
  void firstBuild(const std::shared_ptr<User>& user);
  void redress(const std::shared_ptr<User>& user);
  void fillProperty(engine::GameObject& avatar, const std::shared_ptr<User>& user) const;
  void recordPicture(const ProdutItem& item);
  glm::vec3 whereTheUserIs(const User& user) const;
  void step();

  DesignPictureWait pictureWait_;
};

}  // namespace lumivale
