#pragma once
// One pointer (a mouse button or a finger) as the handlers see it. Each mouse button is a pointer
// of its own (kMouseLeft, kMouseRight, kMouseMiddle), all at the mouse's position; fingers have
// their finger ids and count as left buttons.

#include <glm/glm.hpp>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"

namespace lumivale::ui {

struct PointerEventData {
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };
  static constexpr int kMouse = -1;
  static constexpr int kMouseLeft = -1;
  static constexpr int kMouseRight = -2;
  static constexpr int kMouseMiddle = -3;
  static constexpr int MouseButtonId(InputButton b) { return kMouseLeft - int(b); }
  static constexpr bool IsMouse(int pointerId) { return pointerId <= kMouseLeft && pointerId >= kMouseMiddle; }
  static constexpr InputButton ButtonOf(int pointerId) {
    return IsMouse(pointerId) ? InputButton(kMouseLeft - pointerId) : InputButton::Left;
  }

  int pointerId = kMouse;
  InputButton button = InputButton::Left;
  glm::vec2 position{0.0f};       // screen pixels, origin lower-left
  glm::vec2 delta{0.0f};          // movement since the previous event of this pointer
  glm::vec2 pressPosition{0.0f};  // where the press began
  glm::vec2 scrollDelta{0.0f};    // wheel turn of a scroll event; +y is away from the user
  // The camera of the canvas the press hit (none for an overlay canvas); conversions of the
  // pointer's screen points into that canvas go through it.
  const engine::Camera* pressEventCamera = nullptr;
  const engine::Camera* enterEventCamera = nullptr;
  bool dragging = false;
  // Presses in a row on the same object, each within EventSystem::kClickWindow of the one before:
  // 2 on the second press of a double tap. Set at the press; the click carries it.
  int clickCount = 0;
  double clickTime = 0;  // real time of the latest press
  engine::Ref<engine::GameObject> pointerPress;           // the object that took the press
  engine::Ref<engine::GameObject> lastPress;              // the one that took the press before
  engine::Ref<engine::GameObject> pointerDrag;            // the object that takes the drag
  engine::Ref<engine::GameObject> pointerEnter;           // the object the pointer entered last
  engine::Ref<engine::GameObject> pointerCurrentRaycast;  // the top-most object under the pointer
};

}  // namespace lumivale::ui
