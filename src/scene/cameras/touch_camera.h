#pragma once
// What the three touch cameras (Move1, Move, CameraScale) share: the angle clamp, the touch tests
// and the pinch step.

#include <glm/glm.hpp>

namespace lumivale {

// Below -360 add 360, above 360 subtract 360, then into [min, max].
float ClampAngle(float angle, float min, float max);

// The fingers spread when the two current points lie further apart than the two points stored at
// the previous pinch step; equal distances do not spread.
bool isEnlarge(glm::vec2 oP1, glm::vec2 oP2, glm::vec2 nP1, glm::vec2 nP2);

// The first touch has just begun, or moves, over an interface element.
bool firstTouchStartsOrMovesOverInterface();
// Exactly one touch, and it moves.
bool oneTouchMoving();
// Two or more touches, the first or the second moving.
bool pinching();

// The two points of a pinch between its steps.
struct PinchTracker {
  glm::vec2 oldPosition1{0.0f};
  glm::vec2 oldPosition2{0.0f};
  bool inPinch = false;
  // Call every frame: answers 1 for a spreading step, -1 for a closing (or held) one, 0 when no
  // step is taken. A pinch's first frame only stores its points, so it is never compared with the
  // points a pinch before it left behind.
  int step();
};

}  // namespace lumivale
