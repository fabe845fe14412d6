#pragma once
// The animations of a land tile. Each plays on an animator of its own object, with the integer
// parameter "animState":
//   operation (its own child object): 1 watering, 2 weeding, 3 pest control, 4 ploughing,
//     5 speeding up growth, 6 harvesting; each state plays once and, as it ends, deactivates its
//     object (HideAfterFinish), which is what the tile waits for before it redraws;
//   plant (its own child object): 7 insects on a growing crop, 8 a ripe crop, both looping;
//   selection (on the tile object, enabled while the tile is selected): the highlighted ground.
// Each state shows its picture on its object's sprite renderer as it is entered (ShowFarmSprite).

#include <string>

#include "ui/animator.h"
#include "ui/animator_controller.h"

namespace lumivale {

class ShowFarmSprite : public ui::StateMachineBehaviour {
 public:
  explicit ShowFarmSprite(std::string path) : path_(std::move(path)) {}
  void OnStateEnter(ui::Animator& animator, const ui::AnimatorStateInfo& stateInfo) override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct LandAnimations {
  static constexpr const char* kParameter = "animState";
  // How long one operation plays.
  static constexpr float kOperationSeconds = 1.2f;
  static constexpr const char* kSelectedGround = "Farm/Land/farm_03";

  static ui::AnimatorController operation();
  static ui::AnimatorController plant();
  static ui::AnimatorController selection();
};

}  // namespace lumivale
