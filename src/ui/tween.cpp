/*
 * Moves an object along one axis over game time. Move() attaches a tween and records the start,
 * Update() places the object each frame from the eased progress, and the final update lands on the
 * target, removes the component and runs the end call.
 */
#include "ui/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "engine/transform.h"

namespace lumivale::ui {

Tween* Tween::MoveX(engine::GameObject& object, float to, float seconds) {
  return Move(object, Axis::X, Space::World, to, seconds);
}
Tween* Tween::MoveY(engine::GameObject& object, float to, float seconds) {
  return Move(object, Axis::Y, Space::World, to, seconds);
}
Tween* Tween::MoveLocalX(engine::GameObject& object, float to, float seconds) {
  return Move(object, Axis::X, Space::Local, to, seconds);
}
Tween* Tween::MoveLocalY(engine::GameObject& object, float to, float seconds) {
  return Move(object, Axis::Y, Space::Local, to, seconds);
}

Tween* Tween::Move(engine::GameObject& object, Axis axis, Space space, float to, float seconds) {
  auto* t = object.AddComponent<Tween>();
  t->axis_ = axis;
  t->space_ = space;
  t->to_ = to;
  t->duration_ = std::max(seconds, 0.0f);
  // Needs axis_ and space_ set first, as current() reads the coordinate they select.
  t->from_ = t->current();
  return t;
}

float Tween::Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::InOutQuart: {
      // The halves mirror each other and meet at 0.5: t = 0.25 gives 0.03125, t = 0.75 gives
      // 0.96875.
      if (t < 0.5f) return 8 * t * t * t * t;
      const float u = 1 - t;
      return 1 - 8 * u * u * u * u;
    }
    case Ease::Linear: break;
  }
  return t;
}

float Tween::current() const {
  const glm::vec3 p = space_ == Space::World ? transform().position() : transform().localPosition();
  return axis_ == Axis::X ? p.x : p.y;
}

void Tween::place(float value) {
  engine::Transform& tr = transform();
  // Rereads the whole position and changes one coordinate, so a tween on the other axis keeps its
  // progress.
  glm::vec3 p = space_ == Space::World ? tr.position() : tr.localPosition();
  (axis_ == Axis::X ? p.x : p.y) = value;
  if (space_ == Space::World)
    tr.setPosition(p);
  else
    tr.setLocalPosition(p);
}

void Tween::Update() {
  if (done_) return;
  elapsed_ += static_cast<float>(engine::Time::deltaTime());
  // A zero duration skips the division and finishes on the first update.
  if (duration_ > 0 && elapsed_ < duration_) {
    place(from_ + (to_ - from_) * Evaluate(ease_, elapsed_ / duration_));
    return;
  }
  done_ = true;
  place(to_);
  engine::GameObject::Destroy(this);
  // Last: the call may destroy the object, and with it this tween.
  if (auto call = std::move(onComplete_)) call();
}

}  // namespace lumivale::ui
