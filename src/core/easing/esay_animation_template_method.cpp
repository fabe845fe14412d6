/*
 * Runs a tween as a coroutine. Enabling records the pose once, a run feeds progress to the virtual
 * update hook frame by frame, and both a finished and a stopped run go through one ending that
 * sets the end pose and tells the callbacks. `isPlaying` is cleared before the end callbacks, so
 * one of them may start a new run.
 */
#include "core/easing/esay_animation_template_method.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/transform.h"

namespace lumivale::EsayAnimation {

void EsayAnimationTemplateMethod::runAll(const std::vector<std::function<void()>>& actions) {
  // A callback may add callbacks; those run next time.
  const size_t n = actions.size();
  // A callback may also shorten the list, so the current size is checked too.
  for (size_t i = 0; i < n && i < actions.size(); ++i) {
    // Called through a copy, so that a callback that changes the list does not destroy the
    // function it is running in.
    auto fn = actions[i];
    if (fn) fn();
  }
}

void EsayAnimationTemplateMethod::OnEnable() {
  if (!isInit) {
    const engine::Transform& t = transform();
    initPostion = t.localPosition();
    initRotation = t.localRotation();
    initScale = t.localScale();
    // Runs after the recording, so whatever this hook does to the pose is not taken as the pose to
    // restore.
    Easy_Animation_Awake();
    isInit = true;
  }
  if (isAutoPlay) Play();
}

void EsayAnimationTemplateMethod::OnDisable() {
  if (isPlaying) {
    StopAllCoroutines();
    endRun();
  }
  // Comes after the ending, which applies an end pose of its own; the recorded pose has to win.
  Rese();
}

void EsayAnimationTemplateMethod::Rese() {
  engine::Transform& t = transform();
  t.setLocalScale(initScale);
  t.setLocalRotation(initRotation);
  t.setLocalPosition(initPostion);
}

void EsayAnimationTemplateMethod::Play() {
  if (isPlaying || !gameObject().activeInHierarchy()) return;
  isPlaying = true;
  runAll(start_Actions);
  StartCoroutine(drive());
}

void EsayAnimationTemplateMethod::rPlay() {
  Rese();
  Play();
}

void EsayAnimationTemplateMethod::Stop() {
  if (!isPlaying) return;
  StopAllCoroutines();
  endRun();
}

void EsayAnimationTemplateMethod::endRun() {
  if (isBack) {
    animationNowTime = 0;
    PrimitiveOperation_UpDate(0);
  } else {
    animationNowTime = animationTime;
    PrimitiveOperation_UpDate(1);
  }
  isPlaying = false;
  runAll(end_Actions);
}

float EsayAnimationTemplateMethod::eased(float progress) const {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  return ead ? ead->getProgress(p) : EaseAction::GetEaseAction(easetype, p);
}

engine::Task EsayAnimationTemplateMethod::drive() {
  constexpr float kStep = 0.02f;
  for (;;) {
    PrimitiveOperation_Start();
    animationNowTime = 0;
    playSpeed = 1;
    PrimitiveOperation_UpDate(0);
    for (;;) {
      // Tested before the division, so an `animationTime` of 0 ends the pass instead of dividing
      // by zero.
      if (animationNowTime >= animationTime) break;
      if (!PrimitiveOperation_UpDate(animationNowTime / animationTime)) break;
      co_await engine::nextFrame();
      animationNowTime += kStep * playSpeed;
      if (isBack && gameObject().activeInHierarchy()) {
        // With 0.25 the time climbs to 0.24, then 0.26 is turned to 0.24, and the way back starts
        // at progress 0.96.
        if (playSpeed > 0 && animationNowTime >= animationTime) {
          // Turn just below the end, so that the way back starts with an update.
          animationNowTime = animationTime - 0.01f;
          playSpeed = -1;
        } else if (playSpeed == -1 && animationNowTime <= 0) {
          animationNowTime = 0;
          break;
        }
      } else if (playSpeed <= 0) {
        // When `isBack` is switched off on the way back, the time must climb again, or it would
        // never reach the end.
        playSpeed = 1;
      }
    }
    // Also gives up the frame when a looping pass ends at once; without it the outer loop would
    // never yield.
    co_await engine::nextFrame();
    if (!isLoop) break;
  }
  endRun();
  co_await engine::nextFrame();
}

}  // namespace lumivale::EsayAnimation
