/*
 * Builds the state machines that LandItem drives on a tile's animators. Entering a state runs its
 * behaviours, and ShowFarmSprite then swaps the picture on the animator's own object. LandItem
 * picks a state of the first two controllers by setting the integer parameter, and runs the
 * selection one by enabling or disabling its animator.
 */
#include "farm/land/land_animations.h"

#include <memory>

#include "core/widgets/hide_after_finish.h"
#include "engine/game_object.h"
#include "farm/land/farm_data_manager.h"
#include "ui/sprite_renderer.h"

namespace lumivale {

void ShowFarmSprite::OnStateEnter(ui::Animator& animator, const ui::AnimatorStateInfo&) {
  if (auto* renderer = animator.gameObject().GetComponent<ui::SpriteRenderer>())
    renderer->sprite = FarmDataManager::farmSprite(path_);
}

ui::AnimatorController LandAnimations::operation() {
  struct Op {
    const char* state;
    int value;
    const char* picture;
  };
  static constexpr Op kOps[] = {{"Water", 1, "Farm/Anim/water"},     {"Weed", 2, "Farm/Anim/weed"},
                                {"Disinsect", 3, "Farm/Anim/disinsect"}, {"Plough", 4, "Farm/Anim/plough"},
                                {"Speed", 5, "Farm/Anim/speed"},     {"Harvest", 6, "Farm/Anim/harvest"}};
  ui::AnimatorController c;
  c.AddParameter(kParameter, ui::AnimatorParameter::Type::Int, 0);
  // Idle has no behaviours, and the parameter starts at 0, a value that no row of kOps uses, so
  // nothing plays until a value from 1 to 6 is set.
  c.AddState("Idle", 0);
  c.defaultState = "Idle";
  // One instance serves the six states, while each state needs its own ShowFarmSprite because that
  // object stores the path.
  auto hide = std::make_shared<HideAfterFinish>();
  for (const Op& op : kOps) {
    auto& s = c.AddState(op.state, kOperationSeconds);
    s.behaviours.push_back(std::make_shared<ShowFarmSprite>(op.picture));
    s.behaviours.push_back(hide);
    c.AddTransition("Idle", op.state).conditions.push_back({kParameter, ui::AnimatorCondition::Mode::Equals, op.value});
    auto& back = c.AddTransition(op.state, "Idle");
    // The way back to Idle has no condition: it depends on the exit time, not on the parameter.
    back.hasExitTime = true;
    back.exitTime = 1;
  }
  return c;
}

ui::AnimatorController LandAnimations::plant() {
  ui::AnimatorController c;
  c.AddParameter(kParameter, ui::AnimatorParameter::Type::Int, 0);
  c.AddState("None", 0);
  c.defaultState = "None";
  c.AddState("Insects", 1, true).behaviours.push_back(std::make_shared<ShowFarmSprite>("Farm/Anim/insect"));
  c.AddState("Ripe", 1, true).behaviours.push_back(std::make_shared<ShowFarmSprite>("Farm/Anim/ripe"));
  c.AddTransition("", "Insects").conditions.push_back({kParameter, ui::AnimatorCondition::Mode::Equals, 7});
  c.AddTransition("", "Ripe").conditions.push_back({kParameter, ui::AnimatorCondition::Mode::Equals, 8});
  return c;
}

ui::AnimatorController LandAnimations::selection() {
  ui::AnimatorController c;
  c.AddState("Selected", 1, true).behaviours.push_back(std::make_shared<ShowFarmSprite>(kSelectedGround));
  return c;
}

}  // namespace lumivale
