#include "ui/selectable.h"

#include "engine/game_object.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {

void Selectable::Awake() { RectTransform::Of(gameObject()); }

void Selectable::copySelectableTo(Selectable& copy) const {
  copy.interactable_ = interactable_;
  copy.targetGraphic = targetGraphic;
  copy.setEnabled(enabled());
}

}  // namespace lumivale::ui
