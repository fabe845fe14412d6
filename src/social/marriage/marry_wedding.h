#pragma once
// The wedding on every client of the scene: the couple model walks from the gate to the altar,
// kisses, then ends the wedding (the couple's avatars back, the wedding panels closed, "so" sent,
// the follow camera back); the orbit camera the couple watch it through; the panel with the two
// names.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/dialogs/single_instance.h"
#include "engine/component.h"
#include "engine/object.h"
#include "ui/text.h"

namespace lumivale {

class MarryPlayerFollow : public engine::Behaviour {
 public:
  enum class ControlAnimationState { Idle = 0, Walk = 1, Kiss = 2, Destroy = 3 };
  using State = ControlAnimationState;
  static constexpr const char* kKissEffect = "Prefabs/moyan05";
  State ctrlAnimState = State::Idle;
  glm::vec3 pos1{0, 0.2f, 27};
  glm::vec3 destinationPosition{0};
  glm::quat targetRotation{1, 0, 0, 0};
  float destinationDistance = 0;
  float moveSpeed = 0;
  bool isKiss = false;
  engine::Ref<engine::Component> controller;

  void toPostion(int i);
  void HeroAnimationState();
  void UpdateMovingToNextPatrolPoint();
  bool AnimationStillPlaying(const std::string& clip) const;
  // What the end of the walk does, once.
  void endWedding();

 protected:
  void Start() override;
  void Update() override;

 private:
  bool ended_ = false;
};

class MarryCameraMove : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> target;
  float distance = 6, minDistance = 3, maxDistance = 10, ydistance = 1.5f;
  float xSpeed = 250, ySpeed = 120, yMinLimit = 10, yMaxLimit = 90;
  float x = 0, y = 0;
  glm::vec2 oldPosition1{0}, oldPosition2{0};

  static bool isEnlarge(glm::vec2 oP1, glm::vec2 oP2, glm::vec2 nP1, glm::vec2 nP2);
  static float ClampAngle(float angle, float min, float max);

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
};

class MarryInfoPanel : public SingleInstance<MarryInfoPanel> {
 public:
  static constexpr const char* kPanel = "Prefabs/MarryInfoPanel";
  engine::Ref<ui::Text> groomText, bridgeText;
  int32_t groom_id = 0, bride_id = 0;
  void showinfo(int32_t groom, int32_t bride, const std::string& groomName, const std::string& brideName);
  void showGroomInfo();
  void showBrideInfo();
  static void RegisterPanel();
};

class MarrayInfoShower : public SingleInstance<MarrayInfoShower> {
 public:
  engine::Ref<engine::GameObject> showPanel;
  void showPanelInfo(int32_t groom, int32_t bride, const std::string& groomName, const std::string& brideName);
  void hide();

 protected:
  void Start() override;
  void OnDestroy() override;
};

void RegisterWedding();

}  // namespace lumivale
