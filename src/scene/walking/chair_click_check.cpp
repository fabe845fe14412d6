/*
 * Copies a seat's click flag into its animator every frame; Start keeps an animator assigned
 * beforehand, and without one chairCheck does nothing.
 */
#include "scene/walking/chair_click_check.h"

#include "engine/game_object.h"

namespace lumivale {

void ChairClickCheck::Start() {
  if (!Anim) Anim = gameObject().GetComponentInChildren<ui::Animator>(true);
}

void ChairClickCheck::chairCheck() {
  if (ui::Animator* a = Anim.get()) {
    a->SetBool("isClick", isClick);
    a->SetBool("isSit", !isClick);
  }
}

}  // namespace lumivale
