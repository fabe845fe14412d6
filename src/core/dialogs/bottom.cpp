/*
 * Keeps one bottom bar reachable through a checked handle and passes microphone display modes to a
 * UIShowController.
 */
#include "core/dialogs/bottom.h"

#include "core/widgets/ui_show_controller.h"
#include "engine/game_object.h"

namespace lumivale {

void Bottom::Awake() {
  if (Bottom* first = Instance.get(); first && first != this) {
    engine::GameObject::Destroy(this);
    return;
  }
  Instance = this;
}

void Bottom::showMicOrNot(int32_t mode, engine::Behaviour* opener) {
  // An opener without a controller falls through to the bar, exactly like a null opener.
  if (opener)
    if (auto* ui = opener->gameObject().GetComponent<UIShowController>()) return ui->showMicOrNot(mode);
  showMicOrNot(mode);
}

void Bottom::showMicOrNot(int32_t mode) {
  if (Bottom* bar = Instance.get())
    if (auto* ui = bar->gameObject().GetComponent<UIShowController>()) ui->showMicOrNot(mode);
}

}  // namespace lumivale
