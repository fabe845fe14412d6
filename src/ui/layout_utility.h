#pragma once
// The sizes an object asks for, from the layout elements on it (see ILayoutElement). An object
// without any asks for nothing (0). The preferred size is never below the minimum.

#include "engine/game_object.h"

namespace lumivale::ui {

class LayoutUtility {
 public:
  static float GetMinSize(const engine::GameObject& object, int axis);
  static float GetPreferredSize(const engine::GameObject& object, int axis);
  static float GetFlexibleSize(const engine::GameObject& object, int axis);
};

}  // namespace lumivale::ui
