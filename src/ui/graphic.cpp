/*
 * Holds the renderer alpha and fades it: starting a fade stores its ends and start time, and late
 * updates work out the alpha from the time elapsed. A late update that finds no fade running goes
 * to sleep, so starting one must wake it.
 */
#include "ui/graphic.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/time.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {
namespace {
double clockNow(bool realTime) { return realTime ? engine::Time::realtimeSinceStartup() : engine::Time::time(); }
}  // namespace

void Graphic::Awake() {
  RectTransform::Of(gameObject());
  if (!fade_.running) SleepLateUpdate();
}

RectTransform& Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

void Graphic::SetAlpha(float alpha) {
  fade_.running = false;
  alpha_ = alpha;
}

void Graphic::CrossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
  if (duration <= 0) {
    SetAlpha(target);
    return;
  }
  // Starting from the current alpha lets a new fade replace a running one without a jump. From 1
  // to 0 over 2 s, the alpha is 0.75 after 0.5 s.
  fade_ = Fade{true, ignoreTimeScale, alpha_, target, clockNow(ignoreTimeScale), duration};
  WakeLateUpdate();
}

void Graphic::LateUpdate() {
  if (!fade_.running) return SleepLateUpdate();
  const double elapsed = clockNow(fade_.realTime) - fade_.start;
  // Sums of frame times fall a hair short of exact ends; such a fade is done.
  if (elapsed + 1e-7 >= fade_.duration) {
    alpha_ = fade_.to;
    fade_.running = false;
    SleepLateUpdate();
    return;
  }
  const double t = std::clamp(elapsed / fade_.duration, 0.0, 1.0);
  alpha_ = fade_.from + (fade_.to - fade_.from) * float(t);
}

}  // namespace lumivale::ui
