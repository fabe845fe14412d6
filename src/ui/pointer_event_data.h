#pragma once
// One pointer (the mouse or a finger) as the handlers see it.

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"

namespace lumivale::ui {

struct PointerEventData {
  static constexpr int kMouse = -1;

  int pointerId = kMouse;
  glm::vec2 position{0.0f};       // screen pixels, origin lower-left
  glm::vec2 delta{0.0f};          // movement since the previous event of this pointer
  glm::vec2 pressPosition{0.0f};  // where the press began
  // The camera of the canvas the press hit; none for the overlay canvas.
  const engine::Component* pressEventCamera = nullptr;
  bool dragging = false;
  int clickCount = 0;
  engine::Ref<engine::GameObject> pointerPress;          // the object that took the press
  engine::Ref<engine::GameObject> pointerDrag;           // the object that takes the drag
  engine::Ref<engine::GameObject> pointerCurrentRaycast;  // the top-most object under the pointer
};

}  // namespace lumivale::ui
