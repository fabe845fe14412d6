#pragma once
// Layout is computed when something changed, at most once a frame, never every frame: a change of
// a laid-out rectangle, of a text, of a layout element or of a group's children marks the layout
// root above it (the highest object reached through parents that are layout groups), and the
// marked roots are laid out late in the frame (the first LateUpdate of a layout component runs the
// pass). While a pass runs, the sizes it sets mark nothing.

#include "engine/game_object.h"

namespace lumivale::ui {

class RectTransform;

class LayoutRebuilder {
 public:
  // Marks the layout that `rect` takes part in for the next pass; nothing when it takes part in
  // none (no layout controller on it, no layout group on its parent).
  static void MarkLayoutForRebuild(RectTransform& rect);
  // Lays out the subtree of `rect` now, as a pass would (code that measures what it just built).
  static void ForceRebuildLayoutImmediate(RectTransform& rect);
  // Runs the pass over everything marked; cheap when nothing is.
  static void RebuildPending();
  static bool rebuilding();
  // Whether the object has an active and enabled layout group or other layout controller.
  static bool HasLayoutGroup(const engine::GameObject& object);
  static bool HasLayoutController(const engine::GameObject& object);
};

}  // namespace lumivale::ui
