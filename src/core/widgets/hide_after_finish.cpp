/*
 * Both hooks act on the object of the animator passed in and keep no state of their own, so a
 * hidden object can be activated again.
 */
#include "core/widgets/hide_after_finish.h"

#include "engine/game_object.h"
#include "ui/animator.h"

namespace lumivale {

void HideAfterFinish::OnStateExit(ui::Animator& animator, const ui::AnimatorStateInfo&) {
  animator.gameObject().SetActive(false);
}

void DestroryAfterFinish::OnStateExit(ui::Animator& animator, const ui::AnimatorStateInfo&) {
  engine::GameObject::Destroy(&animator.gameObject());
}

}  // namespace lumivale
