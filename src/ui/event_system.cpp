#include "ui/event_system.h"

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

GraphicRaycaster::Hit raycast(PointerEventData& d) {
  const GraphicRaycaster::Hit hit = GraphicRaycaster::Top(d.position);
  d.pointerCurrentRaycast = hit.object;
  return hit;
}
}  // namespace

EventSystem* EventSystem::current() { return currentRef().get(); }

EventSystem* EventSystem::Create() {
  engine::GameObject* go = engine::GameObject::Create("EventSystem");
  return go ? go->AddComponent<EventSystem>() : nullptr;
}

void EventSystem::Awake() {
  if (!currentRef().get()) currentRef() = this;
}

void EventSystem::OnDestroy() {
  if (currentRef().get() == this) currentRef().reset();
}

EventSystem::PointerState& EventSystem::state(int pointerId) {
  for (auto& s : pointers_)
    if (s.data.pointerId == pointerId) return s;
  pointers_.emplace_back();
  pointers_.back().data.pointerId = pointerId;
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
  return s && GraphicRaycaster::Top(s->data.position).object != nullptr;
}

void EventSystem::PointerDown(glm::vec2 position, int pointerId) {
  PointerState& s = state(pointerId);
  if (s.pressed) PointerUp(s.data.position, pointerId);  // a lost release: finish the old press first
  PointerEventData& d = s.data;
  d.delta = glm::vec2(0.0f);
  d.position = position;
  d.pressPosition = position;
  d.pointerPress.reset();
  d.dragging = false;
  const GraphicRaycaster::Hit top = raycast(d);
  d.pressEventCamera = top.canvas ? top.canvas->worldCamera : nullptr;
  engine::GameObject* hit = d.pointerCurrentRaycast.get();
  engine::GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, d, &IPointerDownHandler::OnPointerDown);
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  d.pointerPress = pressed;
  d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  d.clickCount = 0;
  s.pressed = true;
  s.eligibleForClick = true;
}

void EventSystem::moveTo(PointerState& s, glm::vec2 position) {
  PointerEventData& d = s.data;
  d.delta = position - d.position;
  d.position = position;
  raycast(d);
  if (!s.pressed) return;
  engine::GameObject* drag = d.pointerDrag.get();
  if (!drag) return;
  if (!d.dragging && glm::length(position - d.pressPosition) >= pixelDragThreshold) {
    ExecuteEvents::Execute<IBeginDragHandler>(drag, d, &IBeginDragHandler::OnBeginDrag);
    d.dragging = true;
    engine::GameObject* press = d.pointerPress.get();
    if (press && press != drag) {
      ExecuteEvents::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
      s.eligibleForClick = false;
      d.pointerPress.reset();
    }
  }
  if (d.dragging) ExecuteEvents::Execute<IDragHandler>(drag, d, &IDragHandler::OnDrag);
}

void EventSystem::PointerMove(glm::vec2 position, int pointerId) { moveTo(state(pointerId), position); }

void EventSystem::PointerUp(glm::vec2 position, int pointerId) {
  PointerState& s = state(pointerId);
  if (!s.pressed) {
    moveTo(s, position);
    return;
  }
  if (position != s.data.position) moveTo(s, position);
  PointerEventData& d = s.data;
  engine::GameObject* press = d.pointerPress.get();
  ExecuteEvents::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
  engine::GameObject* under = d.pointerCurrentRaycast.get();
  engine::GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(under);
  if (press && press == clickHandler && s.eligibleForClick) {
    d.clickCount = 1;
    ExecuteEvents::Execute<IPointerClickHandler>(press, d, &IPointerClickHandler::OnPointerClick);
  }
  if (d.dragging) {
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(under, d, &IDropHandler::OnDrop);
    ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.get(), d, &IEndDragHandler::OnEndDrag);
  }
  d.pointerPress.reset();
  d.pointerDrag.reset();
  d.dragging = false;
  s.pressed = false;
  s.eligibleForClick = false;
}

void EventSystem::Tap(glm::vec2 position, int pointerId) {
  PointerDown(position, pointerId);
  PointerUp(position, pointerId);
}

}  // namespace lumivale::ui
