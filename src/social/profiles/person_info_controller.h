#pragma once
// Loads and shows another player's profile: the personal data, the worn items and the album from
// the web interface into the profile popup, and a figure dressed in those items standing on the
// controller's stage, seen by its preview camera over the popup and turned by dragging. One per
// room, far from the room, on a display layer of its own that no other camera shows.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "core/state/user.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "scene/avatars/character_generator.h"
#include "scene/avatars/design_picture_wait.h"
#include "scene/avatars/preview_figure.h"
#include "social/profiles/profile_info_grid.h"

namespace lumivale {

class PersonInfoController : public engine::Behaviour, public engine::NotCopied {
 public:
  // Where the figure stands in front of the preview camera (the stage is the controller's own
  // position), its size and its turn.
  static constexpr glm::vec3 kFront{0, -3, 25};
  static constexpr glm::vec3 kAside{-0.2f, -2.5f, 25};
  static constexpr float kScale = 2.5f;
  static constexpr float kTurn = 180;

  static inline engine::Ref<PersonInfoController> Instance;

  int32_t userid = 0;
  engine::Ref<engine::Camera> camera;
  std::string cameraName;
  engine::Ref<engine::GameObject> monSpawn;
  glm::vec3 first{0}, second{0};
  float rouatY = kTurn;

  void ViewInfo(int32_t userid);
  engine::Task loadUserInfo(int32_t userid);
  engine::Task loadDress(InventorySystem::PersonInfoData data);
  engine::Task initPlayer(std::shared_ptr<User> user);
  void loadPicture(int32_t userid);
  void showPerson(float x, float y, float z);
  void hidePerson();
  void close();

  // The stage point of a place in front of the camera.
  glm::vec3 stagePoint(glm::vec3 local) const;

  static void RegisterComponent();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void findCamera();
  void removeFigure();

  std::unique_ptr<CharacterGenerator> generator_;
  CharacterGenerator::TextureTable textures_;
  DesignPictureWait pictureWait_;
  DragTurn dragTurn_;
};

}  // namespace lumivale
