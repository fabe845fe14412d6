#pragma once
// An underline for an interface text: a row of "_" as wide as the text, laid over it. Tooltips
// (under a design's name) and the family invitation (under a user name) call CreatUnderLine after
// setting the text.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/clone_map.h"
#include "ui/text.h"

namespace lumivale {

class TextUnderLine : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> targetText;

  // The underline is the target's first child's text when it has a child, else a copy of the
  // target; it covers the target and holds one "_" more than the target's width in "_" (rounded
  // half to even).
  void CreatUnderLine();

  void RemapReferences(const engine::CloneMap& map) override { map.remapInPlace(targetText); }
};

}  // namespace lumivale
