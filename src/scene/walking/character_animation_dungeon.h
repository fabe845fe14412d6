#pragma once
// Turns the on-screen joystick's use into the run state of the avatar's PlayerControler and reports
// the joystick's movement ("ca" and "bf" with "run") every 3 units while pushed, and once more when
// it is let go after more than 0.5. It runs late in the frame, after the joystick moved the avatar.

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"

namespace lumivale {

class PlayerControler;

class CharacterAnimationDungeon : public engine::Behaviour {
 public:
  static constexpr float kReportEvery = 3;
  static constexpr float kReportOnRelease = 0.5f;

  engine::Ref<PlayerControler> pp;
  engine::Ref<engine::GameObject> cc;  // the character controller among the children (kept, unused)
  glm::vec3 lastPos{0.0f};
  bool isrun = false;

  CharacterAnimationDungeon() = default;
  CharacterAnimationDungeon(const CharacterAnimationDungeon& other)
      : Behaviour(other), lastPos(other.lastPos), isrun(other.isrun) {}

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void report();
};

// The on-screen joystick (its stick is the child "Joystick"): while the axes "Vertical" and
// "Horizontal" are pushed it moves the object tagged "Player" (the own avatar, or the mount the
// user drives) relative to the main camera, level, on the navigation mesh, facing where it goes.
class personControllerDungeon : public engine::Behaviour {
 public:
  float speed = 4;  // units per second at a full push

  personControllerDungeon() = default;
  personControllerDungeon(const personControllerDungeon& other) : Behaviour(other), speed(other.speed) {}

 protected:
  void Update() override;

 private:
  engine::Ref<engine::GameObject> player_;
};

}  // namespace lumivale
