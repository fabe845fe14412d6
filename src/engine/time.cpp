/*
 * Forwards the clock calls to the current engine, looked up anew each time, so no state is kept
 * here and the readings fall back to fixed values without an engine.
 */
#include "engine/time.h"

#include "engine/engine.h"

namespace lumivale::engine {

long long Time::frameCount() { return Engine::current() ? Engine::current()->frameCount() : 0; }
double Time::deltaTime() { return Engine::current() ? Engine::current()->deltaTime() : 0; }
double Time::smoothDeltaTime() { return Engine::current() ? Engine::current()->smoothDeltaTime() : 0; }
double Time::time() { return Engine::current() ? Engine::current()->time() : 0; }
double Time::unscaledDeltaTime() { return Engine::current() ? Engine::current()->unscaledDeltaTime() : 0; }
double Time::realtimeSinceStartup() { return Engine::current() ? Engine::current()->realtime() : 0; }
// The fallback is 1, not 0: normal speed rather than a standstill.
double Time::timeScale() { return Engine::current() ? Engine::current()->timeScale() : 1; }
void Time::setTimeScale(double scale) {
  if (auto* e = Engine::current()) e->setTimeScale(scale);
}

}  // namespace lumivale::engine
