#pragma once
// The clothes shop's fitting room: a separate figure of the user standing on a stage far from the
// room, seen by an extra camera of the room's camera switch in front of a backdrop picture. The
// user turns it by dragging; the mall's products are tried on it; the sex tabs rebuild it in the
// other character. It sits on a scene object of every room, beside its camera and backdrop.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/records/produt_item.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "scene/avatars/character_generator.h"
#include "scene/avatars/design_picture_wait.h"
#include "scene/avatars/preview_figure.h"
#include "ui/sprite.h"

namespace lumivale {

class ClothShopManager : public engine::Behaviour, public engine::NotCopied {
 public:
  static constexpr glm::vec3 kStage{320, 60, -227.29f};
  static constexpr float kScale = 40;
  static constexpr float kStageTurn = 180;
  // A player-made item's texture that has not come by then is given up: the try-on goes on
  // without it rather than hold the fitting room for ever.
  static constexpr double kTextureLimitSeconds = 10;

  static inline engine::Ref<ClothShopManager> Instance;
  // While true, dragging does not turn the figure.
  static inline bool isDrag = false;

  // The backdrop object (its sprite renderer shows the picture) and the fitting room's camera;
  // scene files name them.
  engine::Ref<engine::GameObject> bg;
  engine::Ref<engine::Camera> camera;
  std::string bgName, cameraName;
  // What the backdrop covers behind the stage, in world units, whatever the picture's own size.
  glm::vec2 backdropSize{150, 160};

  bool loadplayer = false;
  std::unique_ptr<CharacterGenerator> generator;
  std::string strcharacter;
  engine::Ref<engine::GameObject> character;
  bool firstCharacter = true;
  bool newCharacterRequested = true;
  bool usingLatestConfig = false;
  std::optional<std::string> nonLoopingAnimationToPlay;
  // Every item tried on since the panel opened, in order; the textures applied by element key.
  std::vector<ProdutItemPtr> addItemList;
  CharacterGenerator::TextureTable addItem;
  glm::vec3 first{0}, second{0};
  float rouatY = 0;
  // The picture the backdrop shows.
  std::shared_ptr<ui::Sprite> backdrop;

  void toShopScene(std::shared_ptr<ui::Sprite> sp);
  void AddElement(const std::string& jsonItem);
  void DelElement(const std::string& jsonItem);
  void ChangeCharacter(const std::string& name);
  void backMainScene();
  void destroryCharactor();
  bool AnimationStillPlaying(const std::string& name) const;

  // Rebuilds (counted) and re-dresses, for a reader of the fitting room's work.
  int builds() const { return builds_; }
  int redresses() const { return redresses_; }

  static void RegisterComponent();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void prepare();
  // The figure's character, and the names of its change clips.
  void nameClips(const std::string& name);
  void findCamera();
  engine::Task showMallWhenReady();
  engine::Task loadTexture(ProdutItemPtr item);
  void build();
  void redress();
  void place(engine::GameObject& figure) const;
  void turnByDrag();
  void removeFigure();

  ChangeClips changeClips_;
  DesignPictureWait pictureWait{kTextureLimitSeconds};
  // Items whose texture load has ended, with a texture or without one.
  std::set<const ProdutItem*> loadsEnded_;
  DragTurn dragTurn_;
  int builds_ = 0;
  int redresses_ = 0;
};

}  // namespace lumivale
