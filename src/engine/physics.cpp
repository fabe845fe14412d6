/*
 * Tests rays against every collider in a plain loop, and turns the nearest hit under the mouse
 * into enter, exit, down and up calls. Between frames the pointer pass remembers the collider last
 * hovered and the one last pressed as weak handles, so a deleted one simply gets no call. Handlers
 * count themselves, which lets the pass skip its ray when there are none and nothing is
 * remembered.
 */
#include "engine/physics.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"

namespace lumivale::engine {
namespace {

struct PointerState {
  Ref<Collider> over;
  Ref<Collider> pressed;
};

int g_handlers = 0;

PointerState& pointer() {
  static PointerState s;
  return s;
}

template <class Fn>
void notify(Collider* c, Fn fn) {
  if (!c) return;
  for (auto* b : c->gameObject().GetComponents<Behaviour>())
    if (auto* h = dynamic_cast<ColliderPointerHandler*>(b); h && b->isActiveAndEnabled())
      Engine::guard(b, "pointer over collider", [&] { fn(*h); });
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
  bool found = false;
  RaycastHit h;
  for (Collider* c : Collider::all())
    if (c->Raycast(ray, maxDistance, h) && (!found || h.distance < hit.distance)) {
      // The first hit is taken without comparing, since the caller's hit.distance means nothing
      // until then; with no hit the caller's value stays untouched.
      hit = h;
      found = true;
    }
  return found;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) {
  std::vector<RaycastHit> out;
  RaycastHit h;
  for (Collider* c : Collider::all())
    if (c->Raycast(ray, maxDistance, h)) out.push_back(h);
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

ColliderPointerHandler::ColliderPointerHandler() { ++g_handlers; }
ColliderPointerHandler::~ColliderPointerHandler() { --g_handlers; }

void Physics::updatePointer() {
  auto& s = pointer();
  // No one listens: no ray a frame.
  if (g_handlers == 0 && !s.over && !s.pressed) return;
  Collider* now = nullptr;
  if (Camera* cam = Camera::main()) {
    RaycastHit hit;
    if (Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit)) now = hit.collider;
  }
  Collider* before = s.over.get();
  if (before != now) {
    notify(before, [](ColliderPointerHandler& h) { h.OnMouseExit(); });
    // Stored between the two calls. The new collider stays readable even if a handler destroys it,
    // as deletion waits for the end of the frame.
    s.over = now;
    notify(now, [](ColliderPointerHandler& h) { h.OnMouseEnter(); });
  }
  if (Input::GetMouseButtonDown(0) && now) {
    s.pressed = now;
    notify(now, [](ColliderPointerHandler& h) { h.OnMouseDown(); });
  }
  // Press on A, drag to B, release: A hears exit and up, B only enter.
  if (Input::GetMouseButtonUp(0)) {
    // The release goes to the collider the press went to, wherever the pointer is now.
    notify(s.pressed.get(), [](ColliderPointerHandler& h) { h.OnMouseUp(); });
    s.pressed.reset();
  }
}

void Physics::reset() { pointer() = PointerState{}; }

}  // namespace lumivale::engine
