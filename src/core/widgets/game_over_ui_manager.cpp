/*
 * Fires the "ComeIn" trigger on start, or does nothing without an animator.
 */
#include "core/widgets/game_over_ui_manager.h"

namespace lumivale {

void GameOverUIManager::Start() {
  StopAllCoroutines();
  if (ui::Animator* animator = upperLeft.get()) animator->SetTrigger("ComeIn");
}

}  // namespace lumivale
