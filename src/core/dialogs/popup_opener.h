#pragma once
// Opens a packaged panel as a popup: instantiates it under the interface canvas, optionally puts
// a modal background behind it, and registers it by name among the open popups. Every feature's
// opener (`...Opener`) sits on an object that carries one of these and checks its panel's static
// `Instance` before opening; the opener itself does not check.

#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "ui/canvas.h"

namespace lumivale::Pavoni {

class PopupOpener : public engine::Behaviour {
 public:
  std::string popupPrefab;  // the resource name of the panel, set in the scene
  engine::Ref<ui::Canvas> m_canvas;

  // With a background and registered.
  virtual engine::GameObject* OpenPopup();
  virtual engine::GameObject* OpenPopup(bool openbg);
  // Answers the new panel, or nothing when the panel cannot be made.
  virtual engine::GameObject* OpenPopup(bool openbg, bool needRegister);

 protected:
  void Start() override;
};

}  // namespace lumivale::Pavoni
