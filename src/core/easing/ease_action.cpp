/*
 * Computes the easing curves that shape a linear progress. GetEaseAction holds the formulas, and
 * the functions with a time and a duration reach it through span, which turns time into x and
 * stretches the result over start and change. No state is kept. x is not clamped, so a time past
 * the duration runs on beyond the curve's end unless the caller limits it.
 */
#include "core/easing/ease_action.h"

#include <cmath>
#include <numbers>

namespace lumivale::EsayAnimation {
namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// Four parabolas that meet at 1. k is 2.75 squared, so the first reaches 1 at x = 1 / 2.75. The
// second has its low point of 0.75 at 1.5 / 2.75, and 0.5 / 2.75 to either side k adds 0.25, which
// is 1 again. Changing one constant alone breaks these joins.
float bounceOut(float x) {
  constexpr float k = 7.5625f;
  if (x < 1 / 2.75f) return k * x * x;
  if (x < 2 / 2.75f) {
    const float a = x - 1.5f / 2.75f;
    return k * a * a + 0.75f;
  }
  if (x < 2.5f / 2.75f) {
    const float a = x - 2.25f / 2.75f;
    return k * a * a + 0.9375f;
  }
  const float a = x - 2.625f / 2.75f;
  return k * a * a + 0.984375f;
}

// c is the change, not the end value: Linear with t = 1, b = 10, c = 20, d = 4 gives 15.
float span(EaseActionMethod kind, float t, float b, float c, float d) {
  const float x = d > 0 ? t / d : 1.0f;
  return b + c * EaseAction::GetEaseAction(kind, x);
}

}  // namespace

float EaseAction::GetEaseAction(EaseActionMethod kind, float x) {
  switch (kind) {
    case EaseActionMethod::Linear: return x;
    case EaseActionMethod::SineEaseIn: return 1 - std::cos(x * kHalfPi);
    case EaseActionMethod::SineEaseOut: return std::sin(x * kHalfPi);
    case EaseActionMethod::SineEaseInOut: {
      // Decelerates into the middle, then accelerates away from it.
      const float t = 2 * x;
      if (t < 1) return 0.5f * std::sin(t * kHalfPi);
      return 1 - 0.5f * std::cos((t - 1) * kHalfPi);
    }
    case EaseActionMethod::BounceEaseOut: return bounceOut(x);
    // Passes its target and comes back: the peak is about 1.1 near x = 0.58. BackEaseIn mirrors
    // this and dips to about -0.1, so results can leave 0 to 1.
    case EaseActionMethod::BackEaseOut: {
      const float a = x - 1;
      return a * a * (2.70158f * a + 1.70158f) + 1;
    }
    case EaseActionMethod::BackEaseIn: return x * x * (2.70158f * x - 1.70158f);
    case EaseActionMethod::CubicEaseOut: {
      const float a = x - 1;
      return a * a * a + 1;
    }
    case EaseActionMethod::CubicEaseIn: return x * x * x;
    case EaseActionMethod::CubicEaseInOut: {
      const float t = 2 * x;
      // Both halves give 0.5 at t = 1, so the curve has no jump in the middle.
      if (t < 1) return 0.5f * t * t * t;
      const float a = t - 2;
      return 0.5f * (a * a * a + 2);
    }
  }
  return x;
}

float EaseAction::Linear(float t, float b, float c, float d) { return span(EaseActionMethod::Linear, t, b, c, d); }
float EaseAction::SineEaseIn(float t, float b, float c, float d) { return span(EaseActionMethod::SineEaseIn, t, b, c, d); }
float EaseAction::SineEaseOut(float t, float b, float c, float d) { return span(EaseActionMethod::SineEaseOut, t, b, c, d); }
float EaseAction::SineEaseInOut(float t, float b, float c, float d) {
  return span(EaseActionMethod::SineEaseInOut, t, b, c, d);
}
float EaseAction::BounceEaseOut(float t, float b, float c, float d) {
  return span(EaseActionMethod::BounceEaseOut, t, b, c, d);
}
float EaseAction::BackEaseOut(float t, float b, float c, float d) { return span(EaseActionMethod::BackEaseOut, t, b, c, d); }
float EaseAction::BackEaseIn(float t, float b, float c, float d) { return span(EaseActionMethod::BackEaseIn, t, b, c, d); }
float EaseAction::CubicEaseOut(float t, float b, float c, float d) {
  return span(EaseActionMethod::CubicEaseOut, t, b, c, d);
}
float EaseAction::CubicEaseIn(float t, float b, float c, float d) { return span(EaseActionMethod::CubicEaseIn, t, b, c, d); }
float EaseAction::CubicEaseInOut(float t, float b, float c, float d) {
  return span(EaseActionMethod::CubicEaseInOut, t, b, c, d);
}

}  // namespace lumivale::EsayAnimation
