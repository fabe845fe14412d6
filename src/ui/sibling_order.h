#pragma once
// The drawing order of interface objects is their order among their siblings: later siblings are
// drawn over earlier ones and catch taps first. The engine keeps the order; moving an object to
// either end costs the same however long the list is.

#include "engine/game_object.h"

namespace lumivale::ui {

class SiblingOrder {
 public:
  // Index among the parent's children; a root's index among its scene's roots.
  static int GetSiblingIndex(const engine::GameObject& object) { return object.GetSiblingIndex(); }
  static void SetAsLastSibling(engine::GameObject& object) { object.SetAsLastSibling(); }
  static void SetAsFirstSibling(engine::GameObject& object) { object.SetAsFirstSibling(); }
  // Clamped to the range of the parent's children; nothing for a root object.
  static void SetSiblingIndex(engine::GameObject& object, int index) { object.SetSiblingIndex(index); }
};

}  // namespace lumivale::ui
