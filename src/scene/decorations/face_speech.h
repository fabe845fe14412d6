#pragma once
// Face bubbles (emotes) over the avatars: one scene-wide manager makes a new bubble per face; the
// bubble's animator plays the face number given in its integer "face", and the face's state ends
// through `FaceFinishController`, which removes the bubble. A bubble whose lifetime runs out first
// is removed as well (a hidden one would never reach its end and stay in the scene).

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "ui/animator.h"
#include "ui/animator_controller.h"

namespace lumivale {

class FaceAnimitorController;

class FaceSpeechManager : public engine::Behaviour {
 public:
  std::string faceSpeechPrefab = "SpeechBubbles/Face";
  bool _isSingleton = true;
  float _sizeMultiplier = 1;
  engine::Ref<engine::Camera> _cam;
  float _defaultTimeToLive = 1;

  static FaceSpeechManager* Instance() { return instance_.get(); }
  FaceAnimitorController* AddFaceSpeechBubble(engine::GameObject& objectToFollow, int faceStatus, float timeToLive,
                                              glm::vec3 offset);

  static void RegisterComponent();
  static void ResetInstance() { instance_ = nullptr; }

 protected:
  void Awake() override;

 private:
  static inline engine::Ref<FaceSpeechManager> instance_;
};

class FaceAnimitorController : public engine::Behaviour {
 public:
  int _iteration = 0;
  engine::Ref<engine::Camera> _cam;
  engine::Ref<ui::Animator> Anim;
  engine::Ref<engine::GameObject> _objectToFollow;
  glm::vec3 _offset{0.0f};
  float _timeToLive = 1;

  void Setup(engine::GameObject& objectToFollow, int faceStatus, float timeToLive, glm::vec3 offset, engine::Camera* cam);
  void setAnimationStatus(int i);

  // The face animations: one state per face number, each left when played through, with
  // `FaceFinishController` on it.
  static ui::AnimatorController Faces(int count, float length);

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void follow();
};

// Ends a face bubble when its face state has played.
class FaceFinishController : public ui::StateMachineBehaviour {
 public:
  void OnStateExit(ui::Animator& animator, const ui::AnimatorStateInfo& info) override;
};

}  // namespace lumivale
