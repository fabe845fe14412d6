/*
 * Makes a pressed object the target of the shared GuiScript editor. The guards come first and
 * return with the earlier target untouched, so a refused press has no side effects.
 */
#include "inventory/rooms/on_mouse_cd.h"

#include "engine/input.h"
#include "engine/touch_selection.h"
#include "inventory/rooms/gui_script.h"
#include "inventory/rooms/scale_controller.h"

namespace lumivale {

void OnMouseCD::Awake() {
  // The scene's touch selection drags what carries its mark; a wall piece keeps to its wall.
  auto* mark = gameObject().GetComponent<engine::TouchSelectable>();
  if (!mark) mark = gameObject().AddComponent<engine::TouchSelectable>();
  mark->alongWall = gameObject().tag() == "onwallobj";
}

void OnMouseCD::OnMouseDown() {
  if (engine::Input::IsPrimaryPointerOverInterface()) return;
  if (ScaleController::isScaling || ScaleController::isOpenUI) return;
  GuiScript* editor = GuiScript::Instance.get();
  if (!editor) return;
  if (editor->getShowHPbar())
    if (engine::GameObject* held = editor->getHPTarget())
      if (engine::TouchSelection* s = editor->selection.get(); s && s->IsSelected(*held)) return;
  // The plane is lowered only when this press opens the bar. Moving the selection from one object
  // to another leaves its height alone. Only y changes, so the plane keeps its x and z.
  if (!editor->getShowHPbar()) {
    if (!plane.get()) plane = engine::GameObject::FindWithTag("Plane");
    if (engine::GameObject* p = plane.get()) {
      glm::vec3 at = p->transform().position();
      at.y = kPlaneHeight;
      p->transform().setPosition(at);
    }
  }
  editor->setHPTarget(&gameObject());
  editor->ShowHPbar(true);
}

}  // namespace lumivale
