#pragma once
// What the scene's cameras and the tap dispatch need of the room editor, which a later feature
// builds: it fills these slots when it registers; empty slots mean no room editor in this build.

#include <functional>

#include "engine/game_object.h"

namespace lumivale {

struct RoomEditorSlots {
  static RoomEditorSlots& slots();
  static void reset() { slots() = RoomEditorSlots{}; }

  // `GuiScript::getShowHPbar`: an object is selected with its edit buttons shown.
  std::function<bool()> showsSelectedObject;
  // `GuiScript::getHPTarget`: the selected object, or nullptr; only asked when the editor exists.
  std::function<engine::GameObject*()> selectedObject;
  // The editor's scale controller: nothing when there is none, else whether scale mode is on.
  std::function<bool()> scaleControllerExists;
  std::function<bool()> scaleMode;

  bool selecting() const { return showsSelectedObject && showsSelectedObject(); }
};

}  // namespace lumivale
