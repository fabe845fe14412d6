#pragma once
// One row of a Scroller: shows its index and deletes itself from the list by its button.

#include "engine/component.h"
#include "ui/button.h"
#include "engine/clone_map.h"
#include "ui/text.h"

namespace lumivale {

class Scroller;

class ScrollItem : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> indexText;
  engine::Ref<ui::Button> delSelfBtn;

  int Index() const { return _index; }
  // Shows the index and moves the row to its place in the list.
  void setIndex(int index);
  Scroller* getScroller() const { return _scroller.get(); }
  void setScroller(Scroller* scroller) { _scroller = scroller; }

  void OnDelSelfClick();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Start() override;

 private:
  int _index = 0;
  engine::Ref<Scroller> _scroller;
};

}  // namespace lumivale
