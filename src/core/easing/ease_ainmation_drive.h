#pragma once
// Shapes an animation's time into an eased progress: the time is clamped to [0, maxTime], mapped
// onto [startNum, overNum] and passed through the curve.

#include <glm/glm.hpp>

#include "core/easing/ease_action.h"

namespace lumivale::EsayAnimation {

class EaseAinmationDrive {
 public:
  EaseAinmationDrive(float maxTime, float startNum, float overNum, EaseActionMethod easeType);

  float maxTime;
  float startNum;
  float overNum;
  glm::vec3 startVector;
  glm::vec3 overVector;
  EaseActionMethod easeType;

  float getProgress(float time) const;
  // The progress in all three components.
  glm::vec3 getProgressForVector3(float time) const;
};

}  // namespace lumivale::EsayAnimation
