/*
 * Turns a panel's resource name into a live popup under the canvas. The shorter OpenPopup
 * overloads fill in defaults and end in the two-flag one, which instantiates, parents, adds the
 * background and registers, in that order.
 */
#include "core/dialogs/popup_opener.h"

#include "core/dialogs/popup.h"
#include "engine/debug_log.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"

namespace lumivale::Pavoni {

void PopupOpener::Start() { m_canvas = ui::Canvas::Find(); }

engine::GameObject* PopupOpener::OpenPopup() { return OpenPopup(true, true); }

engine::GameObject* PopupOpener::OpenPopup(bool openbg) { return OpenPopup(openbg, true); }

engine::GameObject* PopupOpener::OpenPopup(bool openbg, bool needRegister) {
  engine::GameObject* panel = ui::Prefabs::Instantiate(popupPrefab);
  if (!panel) return nullptr;
  panel->SetActive(true);
  // Looks again when Start has not run yet or the canvas it found is gone.
  if (!m_canvas.get()) m_canvas = ui::Canvas::Find();
  // Laid out inside the canvas by its own anchors, not where it was built.
  if (ui::Canvas* canvas = m_canvas.get()) ui::RectTransform::Of(*panel).SetParent(&canvas->gameObject(), false);
  auto* popup = panel->GetComponent<Popup>();
  if (!popup) {
    engine::Debug::LogWarning("PopupOpener: \"" + popupPrefab + "\" has no popup; opened without background or registration");
    return panel;
  }
  // Needs the panel parented already: AddBackground compares parents to place the background
  // behind it.
  if (openbg) popup->AddBackground();
  if (needRegister) {
    if (PopupRegistry::add) PopupRegistry::add(panel->name(), popup);
  }
  return panel;
}

}  // namespace lumivale::Pavoni
