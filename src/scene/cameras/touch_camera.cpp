/*
 * Stateless touch tests and an angle clamp, plus a pinch tracker that compares the two finger
 * points with those of its last step. The tracker answers a direction only, so zoom speed is up to
 * the caller.
 */
#include "scene/cameras/touch_camera.h"

#include <algorithm>

#include "engine/input.h"

namespace lumivale {

using engine::Input;
using engine::TouchPhase;

float ClampAngle(float angle, float min, float max) {
  // One turn is corrected at most: with limits 10 to 90, 370 becomes 10, but 350 is not wrapped
  // and ends at 90.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

bool isEnlarge(glm::vec2 oP1, glm::vec2 oP2, glm::vec2 nP1, glm::vec2 nP2) {
  return glm::distance(oP1, oP2) < glm::distance(nP1, nP2);
}

bool firstTouchStartsOrMovesOverInterface() {
  if (Input::touchCount() < 1) return false;
  const auto t = Input::GetTouch(0);
  return (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) && Input::IsPointerOverInterface(t.fingerId);
}

bool oneTouchMoving() { return Input::touchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Moved; }

bool pinching() {
  return Input::touchCount() > 1 &&
         (Input::GetTouch(0).phase == TouchPhase::Moved || Input::GetTouch(1).phase == TouchPhase::Moved);
}

int PinchTracker::step() {
  if (Input::touchCount() < 2) {
    inPinch = false;
    return 0;
  }
  const glm::vec2 p1 = Input::GetTouch(0).position, p2 = Input::GetTouch(1).position;
  if (!inPinch) {
    inPinch = true;
    oldPosition1 = p1;
    oldPosition2 = p2;
    return 0;
  }
  // Resting fingers take no step and leave the stored points alone, so the next movement is
  // measured from the last step.
  if (!pinching()) return 0;
  const int dir = isEnlarge(oldPosition1, oldPosition2, p1, p2) ? 1 : -1;
  oldPosition1 = p1;
  oldPosition2 = p2;
  return dir;
}

}  // namespace lumivale
