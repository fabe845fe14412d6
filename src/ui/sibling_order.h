#pragma once
// The drawing order of interface objects is their order among their siblings: later siblings are
// drawn over earlier ones and catch taps first.
//
// The engine keeps children in the order they were attached and offers no reordering, so an
// object is moved to the end by detaching and re-attaching it, with its active state held so
// that no enable or disable hooks fire on the way.

#include "engine/game_object.h"

namespace lumivale::ui {

class SiblingOrder {
 public:
  // Index among the parent's children; 0 for a root object.
  static int GetSiblingIndex(const engine::GameObject& object);
  static void SetAsLastSibling(engine::GameObject& object);
  static void SetAsFirstSibling(engine::GameObject& object) { SetSiblingIndex(object, 0); }
  // Clamped to the range of the parent's children; nothing for a root object.
  static void SetSiblingIndex(engine::GameObject& object, int index);
};

}  // namespace lumivale::ui
