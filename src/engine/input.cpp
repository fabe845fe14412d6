#include "engine/input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <set>
#include <utility>

#include "engine/debug_log.h"
#include "engine/application.h"
#include "engine/time.h"

namespace lumivale::engine {
namespace {

// Injected events fall due within this margin of a frame's clock (float sums of frame deltas).
constexpr double kDueEpsilon = 1e-7;

enum class Kind { Press, Move, Release, Cancel, MousePress, MouseMove, MouseRelease, MouseScroll, KeyDown, KeyUp };

struct Event {
  Kind kind;
  int id = 0;  // finger id or mouse button
  glm::vec2 position{0.0f};
  std::string key;
  double due = 0;
};

// Events of one pointer keep their order: once it changed phase this frame, the rest wait. A
// pointer is a finger, the mouse or a key.
struct Pointer {
  int kind = 0;  // 0 finger, 1 mouse, 2 key
  int id = 0;
  std::string key;
  bool operator==(const Pointer&) const = default;
};

struct State {
  std::vector<Touch> touches;
  std::vector<double> touchChanged;  // realtime of each touch's last change, parallel to touches
  glm::vec2 mousePosition{0.0f};
  glm::vec2 mouseDelta{0.0f};
  glm::vec2 mouseScroll{0.0f};
  std::array<bool, 3> mouseHeld{};
  std::array<bool, 3> mouseDown{};
  std::array<bool, 3> mouseUp{};
  std::set<std::string, std::less<>> keysHeld, keysDown, keysUp;
  std::vector<std::pair<std::string, float>> axes;
  std::deque<Event> queue;  // sorted by due time, stable; events come at its end almost always
  bool dropping = false;    // the queue was full and the drop was told; until it empties again
  std::vector<Pointer> changedThisFrame;
  Input::InterfaceTest interfaceTest;
  bool simulateMouse = true;
};

State& state() {
  static State s;
  return s;
}

bool validButton(int button) { return button >= 0 && button < 3; }

void insert(Event e) {
  auto& q = state().queue;
  if (q.empty() || q.back().due <= e.due) return q.push_back(std::move(e));
  auto at = std::upper_bound(q.begin(), q.end(), e.due, [](double due, const Event& x) { return due < x.due; });
  q.insert(at, std::move(e));
}

// Whether `count` more events fit; past the bound input is dropped, told once until the queue
// has emptied. The ends of a press (releases, cancels, key-ups) have a little room beyond it, so
// that a flood does not leave a finger or a key held.
bool room(size_t count, bool ends) {
  auto& s = state();
  const size_t bound = Input::kMaxQueuedEvents + (ends ? Input::kQueuedEndsReserve : 0);
  if (s.queue.size() + count <= bound) return true;
  if (!std::exchange(s.dropping, true))
    Debug::LogWarning("input: " + std::to_string(Input::kMaxQueuedEvents) +
                      " events are waiting; further input is dropped until they are taken");
  return false;
}

bool isEnd(const Event& e) {
  return e.kind == Kind::Release || e.kind == Kind::Cancel || e.kind == Kind::MouseRelease || e.kind == Kind::KeyUp;
}

void enqueue(Event e) {
  if (room(1, isEnd(e))) insert(std::move(e));
}

// A press and its release go in together or not at all.
void enqueuePair(Event first, Event second) {
  if (!room(2, false)) return;
  insert(std::move(first));
  insert(std::move(second));
}

Event now(Kind kind, int id, glm::vec2 position = {}, std::string key = {}) {
  return Event{kind, id, position, std::move(key), Time::realtimeSinceStartup()};
}

Touch* findTouch(int fingerId) {
  for (auto& t : state().touches)
    if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

void mouseFromTouch(const Touch& t, Kind kind) {
  auto& s = state();
  if (!s.simulateMouse || t.fingerId != 0) return;
  s.mousePosition = t.position;
  if (kind == Kind::Press && !s.mouseHeld[0]) s.mouseHeld[0] = s.mouseDown[0] = true;
  if ((kind == Kind::Release || kind == Kind::Cancel) && s.mouseHeld[0]) {
    s.mouseHeld[0] = false;
    s.mouseUp[0] = true;
  }
}

// Applies one event; answers whether it changed a phase (which ends its pointer's turn this frame).
bool apply(const Event& e, double realtime) {
  auto& s = state();
  switch (e.kind) {
    case Kind::Press: {
      if (Touch* t = findTouch(e.id)) {  // a second press of a finger that is down: a move
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        return false;
      }
      s.touches.push_back(Touch{e.id, e.position, glm::vec2(0.0f), 0, TouchPhase::Began});
      s.touchChanged.push_back(realtime);
      mouseFromTouch(s.touches.back(), e.kind);
      return true;
    }
    case Kind::Move:
    case Kind::Release:
    case Kind::Cancel: {
      Touch* t = findTouch(e.id);
      if (!t) return false;
      if (e.kind != Kind::Cancel) {
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
      }
      if (e.kind == Kind::Move) {
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      } else {
        t->phase = e.kind == Kind::Release ? TouchPhase::Ended : TouchPhase::Canceled;
      }
      mouseFromTouch(*t, e.kind);
      return e.kind != Kind::Move;
    }
    case Kind::MousePress:
      s.mousePosition = e.position;
      if (s.mouseHeld[e.id]) return false;
      s.mouseHeld[e.id] = s.mouseDown[e.id] = true;
      return true;
    case Kind::MouseMove: s.mousePosition = e.position; return false;
    case Kind::MouseScroll: s.mouseScroll += e.position; return false;  // turns in one frame add up
    case Kind::MouseRelease:
      s.mousePosition = e.position;
      if (!s.mouseHeld[e.id]) return false;
      s.mouseHeld[e.id] = false;
      s.mouseUp[e.id] = true;
      return true;
    case Kind::KeyDown:
      if (s.keysHeld.contains(e.key)) return false;
      s.keysHeld.insert(e.key);
      s.keysDown.insert(e.key);
      return true;
    case Kind::KeyUp:
      if (!s.keysHeld.erase(e.key)) return false;
      s.keysUp.insert(e.key);
      return true;
  }
  return false;
}

// Events of one pointer keep their order: once it changed phase this frame, the rest wait. A
// pointer is a finger, the mouse or a key.

Pointer pointerOf(const Event& e) {
  switch (e.kind) {
    case Kind::Press:
    case Kind::Move:
    case Kind::Release:
    case Kind::Cancel: return {0, e.id, {}};
    case Kind::MousePress:
    case Kind::MouseMove:
    case Kind::MouseRelease:
    case Kind::MouseScroll: return {1, 0, {}};
    case Kind::KeyDown:
    case Kind::KeyUp: return {2, 0, e.key};
  }
  return {};
}

}  // namespace

int Input::touchCount() { return static_cast<int>(state().touches.size()); }

Touch Input::GetTouch(int index) {
  const auto& t = state().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
  return t[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return state().touches; }

glm::vec2 Input::mousePosition() { return state().mousePosition; }
glm::vec2 Input::mouseScrollDelta() { return state().mouseScroll; }
bool Input::GetMouseButton(int button) { return validButton(button) && state().mouseHeld[button]; }
bool Input::GetMouseButtonDown(int button) { return validButton(button) && state().mouseDown[button]; }
bool Input::GetMouseButtonUp(int button) { return validButton(button) && state().mouseUp[button]; }

bool Input::GetKey(std::string_view key) { return state().keysHeld.contains(key); }
bool Input::GetKeyDown(std::string_view key) { return state().keysDown.contains(key); }
bool Input::GetKeyUp(std::string_view key) { return state().keysUp.contains(key); }

float Input::GetAxis(std::string_view name) {
  if (name == "Mouse X") return state().mouseDelta.x * kMouseAxisSensitivity;
  if (name == "Mouse Y") return state().mouseDelta.y * kMouseAxisSensitivity;
  for (const auto& [n, v] : state().axes)
    if (n == name) return v;
  return 0;
}

void Input::setInterfaceTest(InterfaceTest test) { state().interfaceTest = std::move(test); }

bool Input::IsPointerOverInterface(int pointerId) {
  auto& s = state();
  if (!s.interfaceTest) return false;
  if (pointerId == kMousePointer) return s.interfaceTest(pointerId, s.mousePosition);
  for (const auto& t : s.touches)
    if (t.fingerId == pointerId) return s.interfaceTest(pointerId, t.position);
  return false;
}

bool Input::IsPrimaryPointerOverInterface() {
  if (!Application::isAndroid() && !Application::isIPhone()) return IsPointerOverInterface(kMousePointer);
  return touchCount() > 0 && IsPointerOverInterface(GetTouch(0).fingerId);
}

void Input::Press(glm::vec2 position, int fingerId) { enqueue(now(Kind::Press, fingerId, position)); }
void Input::Move(glm::vec2 position, int fingerId) { enqueue(now(Kind::Move, fingerId, position)); }
void Input::Release(glm::vec2 position, int fingerId) { enqueue(now(Kind::Release, fingerId, position)); }
void Input::Cancel(int fingerId) { enqueue(now(Kind::Cancel, fingerId)); }

void Input::Tap(glm::vec2 position, double holdSeconds, int fingerId) {
  Event up = now(Kind::Release, fingerId, position);
  up.due += std::max(0.0, holdSeconds);
  enqueuePair(now(Kind::Press, fingerId, position), std::move(up));
}

void Input::PressMouse(glm::vec2 position, int button) {
  if (validButton(button)) enqueue(now(Kind::MousePress, button, position));
}
void Input::TapMouse(glm::vec2 position, double holdSeconds, int button) {
  if (!validButton(button)) return;
  Event up = now(Kind::MouseRelease, button, position);
  up.due += std::max(0.0, holdSeconds);
  enqueuePair(now(Kind::MousePress, button, position), std::move(up));
}
void Input::ScrollMouse(glm::vec2 delta) { enqueue(now(Kind::MouseScroll, 0, delta)); }
void Input::MoveMouse(glm::vec2 position) { enqueue(now(Kind::MouseMove, 0, position)); }
void Input::ReleaseMouse(glm::vec2 position, int button) {
  if (validButton(button)) enqueue(now(Kind::MouseRelease, button, position));
}

void Input::PressKey(std::string_view key) { enqueue(now(Kind::KeyDown, 0, {}, std::string(key))); }
void Input::ReleaseKey(std::string_view key) { enqueue(now(Kind::KeyUp, 0, {}, std::string(key))); }
void Input::TapKey(std::string_view key) {
  enqueuePair(now(Kind::KeyDown, 0, {}, std::string(key)), now(Kind::KeyUp, 0, {}, std::string(key)));
}

void Input::SetAxis(std::string_view name, float value) {
  value = std::clamp(value, -1.0f, 1.0f);
  for (auto& [n, v] : state().axes)
    if (n == name) {
      v = value;
      return;
    }
  state().axes.emplace_back(std::string(name), value);
}

void Input::setSimulateMouseWithTouches(bool on) { state().simulateMouse = on; }

void Input::beginFrame(double realtime) {
  auto& s = state();
  // What ended last frame is gone; what stayed is stationary until it moves again.
  for (size_t i = s.touches.size(); i-- > 0;)
    if (s.touches[i].phase == TouchPhase::Ended || s.touches[i].phase == TouchPhase::Canceled) {
      s.touches.erase(s.touches.begin() + static_cast<std::ptrdiff_t>(i));
      s.touchChanged.erase(s.touchChanged.begin() + static_cast<std::ptrdiff_t>(i));
    }
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
  const glm::vec2 mouseBefore = s.mousePosition;
  s.mouseDown.fill(false);
  s.mouseUp.fill(false);
  s.mouseScroll = glm::vec2(0.0f);
  s.keysDown.clear();
  s.keysUp.clear();

  // The events due are taken in order; those of a pointer that already changed phase this frame
  // stay, moved up in their order, and the events not due yet are not looked at.
  auto& done = s.changedThisFrame;
  done.clear();
  size_t kept = 0, at = 0;
  for (; at < s.queue.size() && s.queue[at].due <= realtime + kDueEpsilon; ++at) {
    Pointer pointer = pointerOf(s.queue[at]);
    if (std::find(done.begin(), done.end(), pointer) != done.end()) {
      if (kept != at) s.queue[kept] = std::move(s.queue[at]);
      ++kept;
      continue;
    }
    if (apply(s.queue[at], realtime)) done.push_back(std::move(pointer));
  }
  s.queue.erase(s.queue.begin() + static_cast<std::ptrdiff_t>(kept), s.queue.begin() + static_cast<std::ptrdiff_t>(at));
  if (s.queue.empty()) s.dropping = false;
  s.mouseDelta = s.mousePosition - mouseBefore;
  for (size_t i = 0; i < s.touches.size(); ++i)
    if (s.touches[i].phase != TouchPhase::Stationary) {
      s.touches[i].deltaTime = realtime - s.touchChanged[i];
      s.touchChanged[i] = realtime;
    }
}

void Input::reset() {
  auto test = std::move(state().interfaceTest);
  state() = State{};
  state().interfaceTest = std::move(test);
}

}  // namespace lumivale::engine
