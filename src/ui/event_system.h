#pragma once
// Routes pointer input to the interface: a press goes to the top-most object under the pointer
// (see GraphicRaycaster) and from there up to the nearest handler; a move past the drag threshold
// starts a drag on the nearest drag handler and ends the press's chance of a click (a pressed
// button that is not itself dragged is released at once); a release sends up, then click (when
// released over the pressed object and not dragged), drop and end of drag. The pointer entering
// and leaving objects sends enter and exit (a finger leaves everything when it is lifted); the
// wheel sends scroll to the object under the mouse.
//
// A press on the object of the pointer's previous press within kClickWindow seconds of real time
// counts on (clickCount 2 for a double tap); a later one, or one on another object, starts at 1.
//
// Every frame the event system reads the engine's touches (or, when no finger is down, the mouse
// and its three buttons) and the wheel, and routes them; tests may also call the routing directly,
// which acts at once. It also answers the engine's question whether a pointer is over the interface. One event
// system is current; without one nothing is over the interface.

#include <deque>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "ui/pointer_event_data.h"

namespace lumivale::ui {

class EventSystem final : public engine::Behaviour {
 public:
  static constexpr double kClickWindow = 0.3;

  static EventSystem* current();
  // A root object "EventSystem" in the active scene with the component.
  static EventSystem* Create();

  EventSystem() = default;
  // A copy tracks no pointer yet.
  EventSystem(const EventSystem& other)
      : Behaviour(other), pixelDragThreshold(other.pixelDragThreshold), readEngineInput(other.readEngineInput) {}

  // Pixels a pressed pointer must move before it drags.
  float pixelDragThreshold = 10;
  // Whether each frame routes the engine's touches and mouse.
  bool readEngineInput = true;

  // `pointerId` is a finger id or one of the mouse buttons' ids (PointerEventData::kMouseLeft...).
  void PointerDown(glm::vec2 position, int pointerId = PointerEventData::kMouse);
  // A move of a mouse id moves all the mouse buttons.
  void PointerMove(glm::vec2 position, int pointerId = PointerEventData::kMouse);
  void PointerUp(glm::vec2 position, int pointerId = PointerEventData::kMouse);
  // The press ends without a click or a drop (a touch the system took away).
  void PointerCancel(int pointerId = PointerEventData::kMouse);
  void Tap(glm::vec2 position, int pointerId = PointerEventData::kMouse);
  // A turn of the mouse wheel over `position`.
  void Scroll(glm::vec2 position, glm::vec2 delta);

  // Whether the pointer (the mouse by default, or the finger with that id) is over an interface
  // object now; false for a pointer never seen.
  bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouse) const;
  bool isPressed(int pointerId = PointerEventData::kMouse) const;
  // The state of a pointer, or nothing for one never seen.
  const PointerEventData* pointer(int pointerId) const;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  struct PointerState {
    PointerEventData data;
    bool pressed = false;
    bool eligibleForClick = false;
  };
  PointerState& state(int pointerId);
  const PointerState* find(int pointerId) const;
  void moveTo(PointerState& s, glm::vec2 position);
  void enterAndExit(PointerState& s, engine::GameObject* entered);
  void release(PointerState& s, bool canceled);
  void readEngineInputNow();
  void readMouse();

  // A deque: a handler may bring a new pointer in (a guide taps for the user) while the state of
  // the one being routed is in use.
  std::deque<PointerState> pointers_;
  glm::vec2 lastMouse_{0.0f};
};

}  // namespace lumivale::ui
