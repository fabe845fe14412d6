#pragma once
// Routes pointer input to the interface: a press goes to the top-most object under the pointer
// (see GraphicRaycaster) and from there up to the nearest handler; a move past the drag threshold
// starts a drag on the nearest drag handler (which cancels the click of a pressed button that is
// not itself dragged); a release sends up, then click (when released over the pressed object),
// drop and end of drag.
//
// Input is injected from the main thread between frames (the executable's input layer, tests) and
// routed at once. One event system is current; without one nothing is over the interface.

#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "ui/pointer_event_data.h"

namespace lumivale::ui {

class EventSystem final : public engine::Behaviour {
 public:
  static EventSystem* current();
  // A root object "EventSystem" in the active scene with the component.
  static EventSystem* Create();

  EventSystem() = default;
  // A copy tracks no pointer yet.
  EventSystem(const EventSystem& other) : Behaviour(other), pixelDragThreshold(other.pixelDragThreshold) {}

  // Pixels a pressed pointer must move before it drags.
  float pixelDragThreshold = 10;

  void PointerDown(glm::vec2 position, int pointerId = PointerEventData::kMouse);
  void PointerMove(glm::vec2 position, int pointerId = PointerEventData::kMouse);
  void PointerUp(glm::vec2 position, int pointerId = PointerEventData::kMouse);
  void Tap(glm::vec2 position, int pointerId = PointerEventData::kMouse);

  // Whether the pointer (the mouse by default, or the finger with that id) is over an interface
  // object now; false for a pointer never seen.
  bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouse) const;
  bool isPressed(int pointerId = PointerEventData::kMouse) const;
  // The state of a pointer, or nothing for one never seen.
  const PointerEventData* pointer(int pointerId) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct PointerState {
    PointerEventData data;
    bool pressed = false;
    bool eligibleForClick = false;
  };
  PointerState& state(int pointerId);
  const PointerState* find(int pointerId) const;
  void moveTo(PointerState& s, glm::vec2 position);

  std::vector<PointerState> pointers_;
};

}  // namespace lumivale::ui
