/*
 * Builds the awaitables a task waits on, taking the start frame or deadline from the current
 * engine, or counting from zero without one.
 */
#include "engine/task.h"

#include "engine/engine.h"

namespace lumivale::engine {

WaitAwaiter nextFrame() {
  Wait w;
  w.kind = WaitKind::NextFrame;
  w.frame = Engine::current() ? Engine::current()->frameCount() : 0;
  return WaitAwaiter{std::move(w)};
}

WaitAwaiter seconds(double gameSeconds) {
  Wait w;
  w.kind = WaitKind::GameTime;
  // The deadline is fixed at this call: at game time 10, `seconds(3)` is due at 13.
  w.due = (Engine::current() ? Engine::current()->time() : 0) + gameSeconds;
  return WaitAwaiter{std::move(w)};
}

WaitAwaiter realSeconds(double secondsOfRealTime) {
  Wait w;
  w.kind = WaitKind::RealTime;
  w.due = (Engine::current() ? Engine::current()->realtime() : 0) + secondsOfRealTime;
  return WaitAwaiter{std::move(w)};
}

WaitAwaiter until(std::function<bool()> predicate) {
  // Must run before the predicate is moved away; an empty predicate counts as not met.
  const bool now = predicate && predicate();
  Wait w;
  w.kind = WaitKind::Until;
  w.predicate = std::move(predicate);
  return WaitAwaiter{std::move(w), now};
}

}  // namespace lumivale::engine
