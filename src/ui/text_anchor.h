#pragma once
// Where content sits inside a rectangle.

namespace lumivale::ui {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// 0 left / top, 0.5 centre, 1 right / bottom.
inline float HorizontalFraction(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
inline float VerticalFraction(TextAnchor a) { return float(int(a) / 3) * 0.5f; }

}  // namespace lumivale::ui
