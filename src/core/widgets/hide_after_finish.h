#pragma once
// State hooks of self-hiding and self-destroying animations: when the animator leaves the state
// that carries the hook, its object is deactivated (HideAfterFinish) or destroyed
// (DestroryAfterFinish).

#include "ui/animator_controller.h"

namespace lumivale {

class HideAfterFinish : public ui::StateMachineBehaviour {
 public:
  void OnStateExit(ui::Animator& animator, const ui::AnimatorStateInfo& stateInfo) override;
};

class DestroryAfterFinish : public ui::StateMachineBehaviour {
 public:
  void OnStateExit(ui::Animator& animator, const ui::AnimatorStateInfo& stateInfo) override;
};

}  // namespace lumivale
