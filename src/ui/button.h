#pragma once
// A button: a tap on it (press and release over it) raises `onClick` while it is operable.

#include "ui/event.h"
#include "ui/selectable.h"

namespace lumivale::ui {

class Button final : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  void OnPointerClick(PointerEventData& eventData) override;
  // What a tap does: raises `onClick` when operable; answers whether it did.
  bool Press();

};

}  // namespace lumivale::ui
