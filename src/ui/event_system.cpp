/*
 * Keeps one state per pointer id and turns positions and presses into handler calls. Update reads
 * touches or the mouse and feeds PointerDown, PointerMove and PointerUp, which tests may call
 * directly. Each of them works on the state's event data: a raycast records what lies under the
 * pointer, a press records its press and drag targets, moveTo may turn the press into a drag, and
 * release sends the closing events and clears the targets. States are kept after release, because
 * the click count needs the previous press.
 */
#include "ui/event_system.h"

#include "engine/input.h"
#include "engine/time.h"
#include "ui/canvas.h"
#include "ui/execute_events.h"
#include "ui/graphic_raycaster.h"

namespace lumivale::ui {
namespace {
engine::Ref<EventSystem>& currentRef() {
  // Dies with the engine that owns the component.
  static engine::Ref<EventSystem> ref;
  return ref;
}

// Stores the hit in the event data as well, where release and Scroll later read it as the object
// under the pointer.
GraphicRaycaster::Hit raycast(PointerEventData& d) {
  const GraphicRaycaster::Hit hit = GraphicRaycaster::Top(d.position);
  d.pointerCurrentRaycast = hit.object;
  return hit;
}

const engine::Camera* cameraOf(const GraphicRaycaster::Hit& hit) { return hit.canvas ? hit.canvas->eventCamera() : nullptr; }

// Only the left mouse button stands for the mouse as a whole; fingers are each their own pointer.
bool hovers(const PointerEventData& d) { return d.pointerId >= 0 || d.pointerId == PointerEventData::kMouseLeft; }

// The nearest object that is `a` or one of its parents and also `b` or one of its parents.
engine::GameObject* commonRoot(engine::GameObject* a, engine::GameObject* b) {
  // Walks outward from `a`, so the first match is the deepest shared object. If either is null
  // there is no match, and enterAndExit then walks all the way to the top.
  for (engine::GameObject* x = a; x; x = x->parent())
    for (engine::GameObject* y = b; y; y = y->parent())
      if (x == y) return x;
  return nullptr;
}
}  // namespace

EventSystem* EventSystem::current() { return currentRef().get(); }

EventSystem* EventSystem::Create() {
  engine::GameObject* go = engine::GameObject::Create("EventSystem");
  return go ? go->AddComponent<EventSystem>() : nullptr;
}

void EventSystem::Awake() {
  // The first one to wake stays current; a later one does not replace it.
  if (!currentRef().get()) currentRef() = this;
  lastMouse_ = engine::Input::mousePosition();
  // Scene code asks the engine whether a tap belongs to the interface before acting on it.
  engine::Input::setInterfaceTest([](int, glm::vec2 position) {
    // Goes by the position alone and casts afresh, so it needs no pointer state.
    return EventSystem::current() != nullptr && GraphicRaycaster::Top(position).object != nullptr;
  });
}

void EventSystem::OnDestroy() {
  // Only the current one clears the reference, so destroying a second event system leaves the
  // first in charge.
  if (currentRef().get() == this) currentRef().reset();
}

EventSystem::PointerState& EventSystem::state(int pointerId) {
  for (auto& s : pointers_)
    if (s.data.pointerId == pointerId) return s;
  // Appending to a deque leaves references to its elements valid, and states are not removed, so
  // callers may hold the answer while handlers run.
  pointers_.emplace_back();
  PointerEventData& d = pointers_.back().data;
  d.pointerId = pointerId;
  d.button = PointerEventData::ButtonOf(pointerId);
  return pointers_.back();
}

const EventSystem::PointerState* EventSystem::find(int pointerId) const {
  for (const auto& s : pointers_)
    if (s.data.pointerId == pointerId) return &s;
  return nullptr;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
  const PointerState* s = find(pointerId);
  return s ? &s->data : nullptr;
}

bool EventSystem::isPressed(int pointerId) const {
  const PointerState* s = find(pointerId);
  return s && s->pressed;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerState* s = find(pointerId);
  // Casts again at the last known position, so an object shown or hidden since the last move
  // counts.
  return s && GraphicRaycaster::Top(s->data.position).object != nullptr;
}

void EventSystem::enterAndExit(PointerState& s, engine::GameObject* entered) {
  PointerEventData& d = s.data;
  engine::GameObject* left = d.pointerEnter.get();
  if (left == entered) return;
  // Objects from the common root upwards hold both places and hear nothing. Moving from a label in
  // button A to button B in the same panel sends exit to the label and A, then enter to B, and
  // nothing to the panel.
  engine::GameObject* root = commonRoot(left, entered);
  for (engine::GameObject* t = left; t && t != root; t = t->parent())
    ExecuteEvents::Execute<IPointerExitHandler>(t, d, &IPointerExitHandler::OnPointerExit);
  // Changed between the two loops: exit handlers still see the object being left, enter handlers
  // the new one.
  d.pointerEnter = entered;
  for (engine::GameObject* t = entered; t && t != root; t = t->parent())
    ExecuteEvents::Execute<IPointerEnterHandler>(t, d, &IPointerEnterHandler::OnPointerEnter);
}

void EventSystem::PointerDown(glm::vec2 position, int pointerId) {
  PointerState& s = state(pointerId);
  if (s.pressed) release(s, false);  // a lost release: finish the old press first
  PointerEventData& d = s.data;
  d.delta = glm::vec2(0.0f);
  d.position = position;
  d.pressPosition = position;
  d.dragging = false;
  d.scrollDelta = glm::vec2(0.0f);
  const GraphicRaycaster::Hit top = raycast(d);
  d.pressEventCamera = cameraOf(top);
  engine::GameObject* hit = d.pointerCurrentRaycast.get();
  if (hovers(d)) {
    d.enterEventCamera = d.pressEventCamera;
    enterAndExit(s, hit);
  }

  // The count is known before the handlers run, so a press handler sees the double tap too.
  engine::GameObject* pressed = ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit);
  // An object that handles only clicks can still be pressed; without this its click would never
  // match in release.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  const double now = engine::Time::realtimeSinceStartup();
  // Each press restarts the window, so taps on one object at 0.0, 0.2 and 0.45 seconds count 1, 2
  // and 3, although the last comes more than 0.3 after the first.
  if (pressed == d.lastPress.get() && d.clickCount > 0 && now - d.clickTime < kClickWindow)
    ++d.clickCount;
  else
    d.clickCount = 1;
  d.clickTime = now;
  d.pointerPress = pressed;
  // Found separately from the press target: in a list of buttons the button may take the press and
  // the list the drag.
  d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  ExecuteEvents::Execute<IPointerDownHandler>(pressed, d, &IPointerDownHandler::OnPointerDown);
  ExecuteEvents::Execute<IInitializePotentialDragHandler>(d.pointerDrag.get(), d,
                                                          &IInitializePotentialDragHandler::OnInitializePotentialDrag);
  s.pressed = true;
  s.eligibleForClick = true;
}

void EventSystem::moveTo(PointerState& s, glm::vec2 position) {
  PointerEventData& d = s.data;
  // Taken before the position is overwritten, or it would be zero.
  d.delta = position - d.position;
  d.position = position;
  const GraphicRaycaster::Hit top = raycast(d);
  // A finger that is not down is over nothing: only the mouse hovers.
  if (hovers(d) && (s.pressed || PointerEventData::IsMouse(d.pointerId))) {
    d.enterEventCamera = cameraOf(top);
    enterAndExit(s, top.object);
  }
  if (!s.pressed) return;
  engine::GameObject* drag = d.pointerDrag.get();
  if (!drag) return;
  // Measured from the press position, not from the last move: with a threshold of 10, two moves of
  // 6 pixels the same way start the drag at the second, at 12.
  if (!d.dragging && glm::length(position - d.pressPosition) >= pixelDragThreshold) {
    ExecuteEvents::Execute<IBeginDragHandler>(drag, d, &IBeginDragHandler::OnBeginDrag);
    d.dragging = true;
    // A drag is no tap, even when the finger comes back to lift where it pressed.
    s.eligibleForClick = false;
    // The pressed object gives way to the dragged one: it gets its up event now, and clearing
    // pointerPress keeps release from sending another. lastPress is set here because release will
    // find no press to remember.
    engine::GameObject* press = d.pointerPress.get();
    if (press && press != drag) {
      ExecuteEvents::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
      s.eligibleForClick = false;
      d.lastPress = press;
      d.pointerPress.reset();
    }
  }
  // The move that starts a drag also sends its first OnDrag.
  if (d.dragging) ExecuteEvents::Execute<IDragHandler>(drag, d, &IDragHandler::OnDrag);
}

void EventSystem::PointerMove(glm::vec2 position, int pointerId) {
  if (!PointerEventData::IsMouse(pointerId)) {
    moveTo(state(pointerId), position);
    return;
  }
  // The buttons share the mouse's position; the left one is the mouse as a whole.
  moveTo(state(PointerEventData::kMouseLeft), position);
  // By index, since a handler may append a pointer, which would invalidate deque iterators. The
  // other buttons carry their own presses and drags but send no enter or exit.
  for (size_t i = 0; i < pointers_.size(); ++i)
    if (PointerState& s = pointers_[i];
        PointerEventData::IsMouse(s.data.pointerId) && s.data.pointerId != PointerEventData::kMouseLeft)
      moveTo(s, position);
}

void EventSystem::PointerUp(glm::vec2 position, int pointerId) {
  PointerState& s = state(pointerId);
  // Moving first refreshes the object under the pointer and can still start a drag: pressed at x 0
  // and released at x 30, a draggable object gets begin, drag and end within this call.
  if (position != s.data.position || !s.pressed) moveTo(s, position);
  if (s.pressed) release(s, false);
}

void EventSystem::PointerCancel(int pointerId) {
  PointerState& s = state(pointerId);
  if (s.pressed) release(s, true);
}

void EventSystem::release(PointerState& s, bool canceled) {
  PointerEventData& d = s.data;
  engine::GameObject* press = d.pointerPress.get();
  ExecuteEvents::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
  engine::GameObject* under = d.pointerCurrentRaycast.get();
  // Looked up from the object now under the pointer, so pressing a button's label and releasing on
  // its icon still clicks the button.
  engine::GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(under);
  if (!canceled && press && press == clickHandler && s.eligibleForClick)
    ExecuteEvents::Execute<IPointerClickHandler>(press, d, &IPointerClickHandler::OnPointerClick);
  if (d.dragging) {
    // Drop goes out before end of drag, while pointerDrag and dragging are still set for both
    // handlers.
    if (!canceled) ExecuteEvents::ExecuteHierarchy<IDropHandler>(under, d, &IDropHandler::OnDrop);
    ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.get(), d, &IEndDragHandler::OnEndDrag);
  }
  // Null when a drag already took the press over; moveTo has then set lastPress.
  if (press) d.lastPress = press;
  d.pointerPress.reset();
  d.pointerDrag.reset();
  d.dragging = false;
  s.pressed = false;
  s.eligibleForClick = false;
  // A lifted finger is over nothing any more.
  if (!PointerEventData::IsMouse(d.pointerId)) enterAndExit(s, nullptr);
}

void EventSystem::Tap(glm::vec2 position, int pointerId) {
  PointerDown(position, pointerId);
  PointerUp(position, pointerId);
}

void EventSystem::Scroll(glm::vec2 position, glm::vec2 delta) {
  PointerState& s = state(PointerEventData::kMouseLeft);
  // The move refreshes the raycast that the scroll is sent to; a resting mouse uses its last one.
  if (position != s.data.position) PointerMove(position, PointerEventData::kMouseLeft);
  PointerEventData& d = s.data;
  d.scrollDelta = delta;
  ExecuteEvents::ExecuteHierarchy<IScrollHandler>(d.pointerCurrentRaycast.get(), d, &IScrollHandler::OnScroll);
  // Cleared so that later events of this pointer do not carry the old turn.
  d.scrollDelta = glm::vec2(0.0f);
}

void EventSystem::Update() {
  if (readEngineInput) readEngineInputNow();
}

void EventSystem::readEngineInputNow() {
  const std::vector<engine::Touch>& touches = engine::Input::touches();
  if (!touches.empty()) {
    // Finger 0 also moves the engine's mouse; the touches stand for it.
    for (const engine::Touch& t : touches) {
      switch (t.phase) {
        case engine::TouchPhase::Began: PointerDown(t.position, t.fingerId); break;
        case engine::TouchPhase::Moved: PointerMove(t.position, t.fingerId); break;
        case engine::TouchPhase::Stationary: break;
        case engine::TouchPhase::Ended: PointerUp(t.position, t.fingerId); break;
        case engine::TouchPhase::Canceled: PointerCancel(t.fingerId); break;
      }
    }
    // Kept up to date during touches, so the mouse position a finger leaves behind is not taken
    // for a mouse move afterwards.
    lastMouse_ = engine::Input::mousePosition();
  } else {
    readMouse();
  }
  // The wheel turns over wherever the mouse is, fingers down or not.
  if (const glm::vec2 turn = engine::Input::mouseScrollDelta(); turn != glm::vec2(0.0f))
    Scroll(engine::Input::mousePosition(), turn);
}

void EventSystem::readMouse() {
  const glm::vec2 mouse = engine::Input::mousePosition();
  // Moves before reading the buttons, so hover is current when a press arrives.
  if (mouse != lastMouse_) PointerMove(mouse, PointerEventData::kMouseLeft);
  lastMouse_ = mouse;
  for (int button = 0; button < 3; ++button) {
    const int id = PointerEventData::MouseButtonId(PointerEventData::InputButton(button));
    // Down before up: a button pressed and released within one frame still makes a whole click.
    if (engine::Input::GetMouseButtonDown(button)) PointerDown(mouse, id);
    if (engine::Input::GetMouseButtonUp(button)) PointerUp(mouse, id);
  }
}

}  // namespace lumivale::ui
