#pragma once
// Which interface object lies under a screen point: among the graphics that catch taps, active and
// enabled, whose rectangle holds the point (seen through their canvas's camera) and that no
// clipping mask hides there, the one drawn last (later siblings over earlier ones, children over
// their parent; overlay canvases over those seen through cameras, a deeper camera's over a
// shallower one's, then canvases of a higher sorting order over lower ones).

#include <glm/glm.hpp>

#include "engine/game_object.h"

namespace lumivale::ui {

class Canvas;

class GraphicRaycaster {
 public:
  struct Hit {
    engine::GameObject* object = nullptr;
    const Canvas* canvas = nullptr;
  };
  static Hit Top(glm::vec2 screen);
};

}  // namespace lumivale::ui
