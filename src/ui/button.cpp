#include "ui/button.h"

#include "engine/game_object.h"

namespace lumivale::ui {

void Button::OnPointerClick(PointerEventData& eventData) {
  // Buttons answer the left button and fingers; the others are for whoever listens to them.
  if (eventData.button == PointerEventData::InputButton::Left) Press();
}

bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace lumivale::ui
