#pragma once
// Base of the widgets the user operates (buttons, toggles, input fields, sliders): whether it may
// be operated now, and the graphic that shows its state.

#include "engine/component.h"
#include "engine/clone_map.h"
#include "ui/event_handlers.h"
#include "ui/graphic.h"

namespace lumivale::ui {

class Selectable : public engine::Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Selectable() = default;
  Selectable(const Selectable& other)
      : Behaviour(other),
        IPointerDownHandler(other),
        IPointerUpHandler(other),
        targetGraphic(other.targetGraphic),
        interactable_(other.interactable_) {}

  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  // Operable: interactable, enabled and on an active object.
  bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
  bool isPointerDown() const { return pointerDown_; }

  engine::Ref<Graphic> targetGraphic;

  void OnPointerDown(PointerEventData&) override { pointerDown_ = true; }
  void OnPointerUp(PointerEventData&) override { pointerDown_ = false; }
  void RemapReferences(const engine::CloneMap& map) override { map.remapInPlace(targetGraphic); }

 protected:
  void Awake() override;
  void OnDisable() override { pointerDown_ = false; }

 private:
  bool interactable_ = true;
  bool pointerDown_ = false;
};

}  // namespace lumivale::ui
