#pragma once
// Seat objects ("Chair", "chairobj", "bedobj"): whether the seat is the target of the avatar's
// current walk, shown by the seat's own animation controller ("isClick", and "isSit" its negation),
// and the per-seat offset of the avatar placed on it.

#include "engine/component.h"
#include "ui/animator.h"

namespace lumivale {

class ChairClickCheck : public engine::Behaviour {
 public:
  engine::Ref<ui::Animator> Anim;
  bool isClick = false;

  void chairCheck();

 protected:
  void Start() override;
  void Update() override { chairCheck(); }
};

class ChairOffSet : public engine::Behaviour {
 public:
  float distanced = 0;
};

}  // namespace lumivale
