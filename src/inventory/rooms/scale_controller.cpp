/*
 * Switches the room editor between editing and view mode by setting static flags, so other code
 * can read the mode without reaching the component. The flags are reset when the claimed instance
 * wakes and again when it is destroyed.
 */
#include "inventory/rooms/scale_controller.h"

#include "core/dialogs/single_instance.h"
#include "inventory/rooms/gui_script.h"

namespace lumivale {

void ScaleController::Awake() {
  if (!ClaimSingleInstance(Instance, this)) return;
  isScaling = false;
  isOpenUI = false;
}

void ScaleController::OnDestroy() {
  // A duplicate that lost the claim must not clear the live controller's flags.
  if (Instance.get() != this) return;
  Instance.reset();
  isScaling = false;
  isOpenUI = false;
}

void ScaleController::scale() {
  if (GuiScript* editor = GuiScript::Instance.get(); editor && editor->getShowHPbar()) {
    if (engine::GameObject* target = editor->getHPTarget())
      if (engine::TouchSelection* s = editor->selection.get()) s->Deselect(*target);
    editor->hideBar();
  }
  isScaling = true;
  if (engine::GameObject* b = backBtn.get()) b->SetActive(true);
  if (engine::GameObject* b = scaleBtn.get()) b->SetActive(false);
}

void ScaleController::back() {
  isScaling = false;
  if (engine::GameObject* b = scaleBtn.get()) b->SetActive(true);
  if (engine::GameObject* b = backBtn.get()) b->SetActive(false);
}

}  // namespace lumivale
