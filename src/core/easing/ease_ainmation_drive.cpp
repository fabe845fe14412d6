/*
 * Turns elapsed time into a curve value from the float fields alone; the two vectors are copies
 * made at construction.
 */
#include "core/easing/ease_ainmation_drive.h"

#include <algorithm>

namespace lumivale::EsayAnimation {

EaseAinmationDrive::EaseAinmationDrive(float maxTime_, float startNum_, float overNum_, EaseActionMethod easeType_)
    : maxTime(maxTime_),
      startNum(startNum_),
      overNum(overNum_),
      startVector(startNum_),
      overVector(overNum_),
      easeType(easeType_) {}

float EaseAinmationDrive::getProgress(float time) const {
  // A drive without length is at its end.
  const float ratio = maxTime > 0 ? std::clamp(time, 0.0f, maxTime) / maxTime : 1.0f;
  // The range selects the curve's input, not its output: from 1 to 0, a quarter of the time gives
  // x = 0.75.
  return EaseAction::GetEaseAction(easeType, startNum + ratio * (overNum - startNum));
}

glm::vec3 EaseAinmationDrive::getProgressForVector3(float time) const { return glm::vec3(getProgress(time)); }

}  // namespace lumivale::EsayAnimation
