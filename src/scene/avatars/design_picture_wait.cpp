/*
 * Runs a clock that the first ask starts and later asks measure against the limit.
 */
#include "scene/avatars/design_picture_wait.h"

#include "engine/engine.h"

namespace lumivale {

bool DesignPictureWait::keepWaiting() {
  engine::Engine* e = engine::Engine::current();
  const double now = e ? e->time() : 0.0;
  if (!since_) since_ = now;
  return now - *since_ < limit_;
}

}  // namespace lumivale
