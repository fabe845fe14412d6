#pragma once
// core/easing: easing curves and the appear animations of panels. They include only ui, engine
// and the standard library.
//
// The easing curves of the panels' appear animations: f(x) for a progress x from 0 to 1.

namespace lumivale::EsayAnimation {

enum class EaseActionMethod {
  Linear = 0,
  SineEaseIn = 1,
  SineEaseOut = 2,
  SineEaseInOut = 3,
  BounceEaseOut = 4,
  BackEaseOut = 5,
  BackEaseIn = 6,
  CubicEaseOut = 7,
  CubicEaseIn = 8,
  CubicEaseInOut = 9,
};

class EaseAction {
 public:
  // f(x) of the curve; a kind outside the list gives x.
  static float GetEaseAction(EaseActionMethod kind, float x);

  // Each curve over a span: b + c × f(t / d) for time t, start b, change c and duration d (a
  // duration of 0 or less counts as finished).
  static float Linear(float t, float b, float c, float d);
  static float SineEaseIn(float t, float b, float c, float d);
  static float SineEaseOut(float t, float b, float c, float d);
  static float SineEaseInOut(float t, float b, float c, float d);
  static float BounceEaseOut(float t, float b, float c, float d);
  static float BackEaseOut(float t, float b, float c, float d);
  static float BackEaseIn(float t, float b, float c, float d);
  static float CubicEaseOut(float t, float b, float c, float d);
  static float CubicEaseIn(float t, float b, float c, float d);
  static float CubicEaseInOut(float t, float b, float c, float d);
};

}  // namespace lumivale::EsayAnimation
