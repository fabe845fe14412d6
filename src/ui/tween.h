#pragma once
// Tweens: an object moved along one axis (x or y, of its world or its local position) to a target
// in a given time on game time, eased, with a call at the end. Each tween is a component of the
// moved object, so it dies with the object; two tweens of the object may move its two axes at once.
//
//   ui::Tween::MoveX(icon, 100, 1.5f)->setOnComplete([ref] { ... });
//   ui::Tween::MoveY(icon, 960, 1.5f)->setEase(ui::Ease::InOutQuart);
//
// The start is where the object is when the tween is made. At the end the object stands exactly on
// the target, the tween removes itself and then the end call runs (it may destroy the object).

#include <functional>

#include "engine/component.h"
#include "engine/game_object.h"

namespace lumivale::ui {

enum class Ease {
  Linear,      // the default
  InOutQuart,  // slow start and end: 8t^4 up to the middle, 1 - 8(1-t)^4 after it
};

class Tween final : public engine::Behaviour, public engine::NotCopied {
 public:
  enum class Axis { X, Y };
  enum class Space { World, Local };

  static Tween* MoveX(engine::GameObject& object, float to, float seconds);
  static Tween* MoveY(engine::GameObject& object, float to, float seconds);
  static Tween* MoveLocalX(engine::GameObject& object, float to, float seconds);
  static Tween* MoveLocalY(engine::GameObject& object, float to, float seconds);
  static Tween* Move(engine::GameObject& object, Axis axis, Space space, float to, float seconds);

  Tween* setEase(Ease ease) {
    ease_ = ease;
    return this;
  }
  Tween* setOnComplete(std::function<void()> onComplete) {
    onComplete_ = std::move(onComplete);
    return this;
  }

  Axis axis() const { return axis_; }
  Space space() const { return space_; }
  Ease ease() const { return ease_; }
  float from() const { return from_; }
  float to() const { return to_; }
  float duration() const { return duration_; }
  float elapsed() const { return elapsed_; }

  // The eased progress of a linear progress t (clamped to 0..1).
  static float Evaluate(Ease ease, float t);

 protected:
  void Update() override;

 private:
  float current() const;
  void place(float value);

  Axis axis_ = Axis::X;
  Space space_ = Space::World;
  Ease ease_ = Ease::Linear;
  float from_ = 0, to_ = 0, duration_ = 0, elapsed_ = 0;
  bool done_ = false;
  std::function<void()> onComplete_;
};

}  // namespace lumivale::ui
