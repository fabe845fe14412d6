#pragma once
// The interface canvas: a root object named "Canvas" whose rectangle is the screen. Its world
// space is screen pixels (origin at the lower-left corner, y up), so pointer positions, world
// rectangles and the canvas size are in the same units. The client lays its panels out for a
// screen 1080 pixels wide; the height follows the device.

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"

namespace lumivale::ui {

class Canvas final : public engine::Behaviour {
 public:
  static constexpr float kReferenceWidth = 1080;
  static constexpr float kDefaultHeight = 1920;

  // A root object "Canvas" with its rectangle, in the active scene.
  static Canvas* Create(glm::vec2 size = {kReferenceWidth, kDefaultHeight});
  // The canvas of the object named "Canvas", or nothing.
  static Canvas* Find();

  glm::vec2 size() const { return size_; }
  // Resizes the screen rectangle; panels anchored to it follow.
  void setSize(glm::vec2 size);

  // Canvases with a higher order are drawn over lower ones and catch taps first.
  int sortingOrder = 0;
  // The camera that renders the canvas; none for the overlay canvas the client uses.
  const engine::Component* worldCamera = nullptr;

 protected:
  void Awake() override;

 private:
  glm::vec2 size_{kReferenceWidth, kDefaultHeight};
};

}  // namespace lumivale::ui
