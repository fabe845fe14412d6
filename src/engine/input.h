#pragma once
// Touches, the mouse, keys and the named axes, as the frame sees them. Nothing reads a device here:
// tests and the executable inject input between frames, and the engine applies what is due at the
// start of each frame (after the frame-start hooks, before Start and Update). So a press injected
// now is seen as Began in the next frame, a release as Ended in a later one, and a tap held for
// 0.1 s spans the frames of that time.
//
// Each finger changes phase at most once a frame: a press and a release that fall due in the same
// frame are seen in two frames, as on a device. Moves due in the same frame add up into one delta.
// Touches of finger 0 also drive mouse button 0 and the mouse position, as the engine simulates
// the mouse from touches; the mouse can be injected on its own too.
//
// Whether a pointer is over the interface is asked of a test that the interface layer installs
// (the engine knows nothing of widgets); without one nothing is over the interface.
//
// Injected events wait in a queue of at most kMaxQueuedEvents (a flood from outside is dropped past
// it, with one log line until the queue has emptied); a tap's press and release go in together or
// not at all, and the ends of presses have a little room beyond the bound.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace lumivale::engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};       // screen pixels, origin at the lower-left corner
  glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
  double deltaTime = 0;           // seconds since the previous change of this touch
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // The pointer id of the mouse in over-interface tests; fingers use their finger ids.
  static constexpr int kMousePointer = -1;
  // Far more than ten fingers, a mouse and the keys do in a few seconds.
  static constexpr size_t kMaxQueuedEvents = 1024;
  static constexpr size_t kQueuedEndsReserve = 64;

  // ---- reading (what this frame holds) ----
  static int touchCount();
  // Touch `index` of this frame (0 <= index < touchCount()), in the order the fingers went down.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  static glm::vec2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // The wheel's turn this frame, in notches: +y turned away from the user, +x to the right.
  static glm::vec2 mouseScrollDelta();

  // Keys by name ("z", "escape", "space", ...), as injected.
  static bool GetKey(std::string_view key);
  static bool GetKeyDown(std::string_view key);
  static bool GetKeyUp(std::string_view key);

  // The named axes "Vertical" and "Horizontal" (or any other name injected), -1..1; 0 when unset.
  // "Mouse X" and "Mouse Y" are the mouse's movement this frame, in pixels times the sensitivity
  // (a touch of finger 0 moves the mouse, so they follow a one-finger drag).
  static constexpr float kMouseAxisSensitivity = 0.1f;
  static float GetAxis(std::string_view name);

  // Whether the pointer (kMousePointer or a finger id) is over an interface element now.
  using InterfaceTest = std::function<bool(int pointerId, glm::vec2 position)>;
  static void setInterfaceTest(InterfaceTest test);
  static bool IsPointerOverInterface(int pointerId = kMousePointer);
  // The pointer that taps the world is over an interface element: on a phone the first touch's
  // finger, elsewhere the mouse.
  static bool IsPrimaryPointerOverInterface();

  // ---- injection (main thread, between frames) ----
  static void Press(glm::vec2 position, int fingerId = 0);
  static void Move(glm::vec2 position, int fingerId = 0);
  static void Release(glm::vec2 position, int fingerId = 0);
  static void Cancel(int fingerId = 0);
  // A press now and its release `holdSeconds` of real time later, at the same point.
  static void Tap(glm::vec2 position, double holdSeconds = 0.1, int fingerId = 0);
  static void PressMouse(glm::vec2 position, int button = 0);
  static void MoveMouse(glm::vec2 position);
  static void ReleaseMouse(glm::vec2 position, int button = 0);
  // A press of the mouse button now and its release `holdSeconds` of real time later.
  static void TapMouse(glm::vec2 position, double holdSeconds = 0.1, int button = 0);
  // A turn of the wheel, seen in the next frame.
  static void ScrollMouse(glm::vec2 delta);
  // Down in the next frame; a tapped key is up again in the frame after.
  static void PressKey(std::string_view key);
  static void ReleaseKey(std::string_view key);
  static void TapKey(std::string_view key);
  // Held until set again.
  static void SetAxis(std::string_view name, float value);

  // Touches of finger 0 drive mouse button 0 (on by default).
  static void setSimulateMouseWithTouches(bool on);

  // ---- engine side ----
  // Applies the injected input that is due at `realtime` (seconds since start of the clock).
  static void beginFrame(double realtime);
  // Forgets every touch, key, axis and queued event (a new engine). The interface test stays: the
  // interface layer installs it once.
  static void reset();
};

}  // namespace lumivale::engine
