#pragma once
// Base of the appear animations that panels put on interface objects. The base fixes the order of
// the steps and drives the time; each kind only says how an eased progress from 0 to 1 changes
// the object.
//
// Animation time does not follow the clock: it advances a fixed 0.02 × `playSpeed` each frame, so
// a pass of 0.25 makes twelve in-between updates whatever the frame rate. A run: the first pass
// begins inside the call that starts it (update with 0, then the check, which updates with 0
// again); each following frame advances the time and updates with time / `animationTime`; the
// frame that finds the time at the end makes no update; one frame later a looping animation
// begins the next pass, any other ends the run (the end pose: progress 1, or 0 with `isBack`).

#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/easing/ease_ainmation_drive.h"
#include "engine/component.h"
#include "engine/task.h"

namespace lumivale::EsayAnimation {

class EsayAnimationTemplateMethod : public engine::Behaviour {
 public:
  EsayAnimationTemplateMethod() = default;
  // A copy has the settings; it records its own pose and runs its own passes. Callbacks added in
  // code stay with the original.
  EsayAnimationTemplateMethod(const EsayAnimationTemplateMethod& other)
      : Behaviour(other),
        isAutoPlay(other.isAutoPlay),
        isBack(other.isBack),
        isLoop(other.isLoop),
        easetype(other.easetype),
        animationTime(other.animationTime) {}

  // Set on the panel.
  bool isAutoPlay = false;
  bool isBack = false;
  bool isLoop = false;
  EaseActionMethod easetype = EaseActionMethod::Linear;
  float animationTime = 0.25f;

  float animationNowTime = 0;
  std::optional<EaseAinmationDrive> ead;
  glm::vec3 initPostion{0.0f};
  glm::quat initRotation{1, 0, 0, 0};
  glm::vec3 initScale{1.0f};
  float playSpeed = 1;
  bool isInit = false;
  bool isPlaying = false;
  std::vector<std::function<void()>> start_Actions;
  std::vector<std::function<void()>> end_Actions;

  // Starts a run unless one is in progress or the object is inactive.
  void Play();
  // Restores the recorded pose, then as Play.
  void rPlay();
  // Ends a run in progress at its end pose.
  void Stop();

  virtual void Easy_Animation_Awake() {}
  // Applies a progress; false ends the pass.
  virtual bool PrimitiveOperation_UpDate(float) { return false; }
  virtual void PrimitiveOperation_Start() {}
  // Restores the recorded scale, rotation and position.
  virtual void Rese();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Each kind makes its drive the same way at the start of a pass.
  void makeDrive() { ead.emplace(1.0f, 0.0f, 1.0f, easetype); }
  float eased(float progress) const;

 private:
  engine::Task drive();
  void endRun();
  static void runAll(const std::vector<std::function<void()>>& actions);
};

}  // namespace lumivale::EsayAnimation
