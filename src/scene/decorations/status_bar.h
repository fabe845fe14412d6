#pragma once
// Icons over an avatar: the microphone and the game console (which of them shows follows the
// player's status as the server reports it), the rising experience text and the level-up effect.
// They are scene objects beside the avatar that follow it every frame; the microphone and console
// icons are owned here until `Destroy`, the experience text and level effect remove themselves.

#include <string>

#include <glm/glm.hpp>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "scene/decorations/avatar_decoration.h"
#include "scene/players/singleton_common.h"

namespace lumivale {

class StatusBar : public AvatarDecoration {
 public:
  std::string micObj = "statusobj/maikefeng";
  std::string gameObj = "statusobj/youxiji";
  std::string expObj = "statusobj/up_exp";
  std::string levelObj = "statusobj/up_level";
  glm::vec3 offset{0, 2.5f, 0};
  OwnedRef<engine::GameObject> micGo;
  OwnedRef<engine::GameObject> gameGo;
  OwnedRef<engine::GameObject> expGo;
  OwnedRef<engine::GameObject> levelGo;
  engine::Ref<engine::Camera> cameraToLookAt;

  void ShowMicStatus();
  void HideMicStatus();
  void ShowGameStatus();
  void HideGameStatus();
  // "+" + exp + "经验" rising over the avatar; the previous text is left to remove itself.
  void initUpdateExp(int exp);
  void initUpdateLevel();
  void Destroy();
  // Status 6 shows the microphone, 2 the console, any other hides both.
  void showForStatus(int status);

  Kind decorationKind() const override { return Kind::StatusIcons; }
  void DestroyDecoration() override { Destroy(); }

  static void RegisterComponent();

 protected:
  void Start() override { cameraToLookAt = engine::Camera::main(); }
  void LateUpdate() override;
  void OnDestroy() override { Destroy(); }

 private:
  void show(engine::Ref<engine::GameObject>& icon, const std::string& templ);
};

// A blob shadow kept under the avatar.
class ShadowFake : public AvatarDecoration {
 public:
  std::string shadowObj = "Player/fakeShadow";
  glm::vec3 offset{0, 0.02f, 0};
  glm::vec3 localScale{1, 1, 1};
  OwnedRef<engine::GameObject> shadow;

  void showOrNot(bool isShow);
  void destroryShadow();

  Kind decorationKind() const override { return Kind::Shadow; }
  void DestroyDecoration() override { destroryShadow(); }

  static void RegisterComponent();

 protected:
  void Start() override { create(); }
  void LateUpdate() override;
  void OnDestroy() override { destroryShadow(); }

 private:
  void create();
};

}  // namespace lumivale
