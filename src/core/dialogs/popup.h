#pragma once
// A panel shown as a popup. Closing it plays its "Close" state (when it was showing "Open"), fades
// its modal background out, and after `destroyTime` seconds of game time destroys the background
// and the panel and takes the panel out of the registry of open popups.

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/task.h"
#include "ui/color.h"

namespace lumivale::Pavoni {

class Popup;

// Open popups are registered by name in the scene object registry (`SingletonCommon`, of the scene
// subsystem); the composition root fills these, so that the popups need no scene header.
struct PopupRegistry {
  static inline std::function<void(const std::string& name, Popup* popup)> add;
  static inline std::function<void(const std::string& name, const Popup* popup)> remove;
};

class Popup : public engine::Behaviour {
 public:
  Popup() = default;
  // A copy has the layout values; its background is its own, made when it opens.
  Popup(const Popup& other)
      : Behaviour(other), backgroundColor(other.backgroundColor), destroyTime(other.destroyTime) {}

  // Set in the layout.
  ui::Color backgroundColor{0, 0, 0, 0.6f};
  float destroyTime = 0.25f;  // the length of the closing animation
  engine::Ref<engine::GameObject> m_background;

  virtual void Open() {}
  virtual void Close();
  void AddBackground();
  void RemoveBackground();

  // A full-canvas background in one colour, "PopupBackground", the last child of the canvas: a
  // 1 × 1 texture of the colour shown as a sprite (pivot at the centre, 1 pixel per unit) and as
  // its material's main texture, the size of the canvas. Modal panels put it behind themselves.
  static engine::GameObject* CreateModalBackground(ui::Color color);
  // Makes a panel a popup: an animator with the states "Open" and "Close" (the closing one lasts
  // `destroyTime`) and the popup component. Panel factories call it on their root.
  static Popup* MakePopup(engine::GameObject& panel, ui::Color backgroundColor, float destroyTime,
                          float openLength = 0.25f);


 private:
  engine::Task destroyAfterClosing();
};

}  // namespace lumivale::Pavoni
