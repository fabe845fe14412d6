/*
 * Raises onClick for a tap or a direct Press, if interactable.
 */
#include "ui/button.h"

#include "engine/game_object.h"

namespace lumivale::ui {

void Button::OnPointerClick(PointerEventData&) { Press(); }

bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace lumivale::ui
