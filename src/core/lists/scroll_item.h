#pragma once
// One row of a Scroller: shows its index and deletes itself from the list by its button.

#include "engine/component.h"
#include "ui/button.h"
#include "ui/cloneable.h"
#include "ui/text.h"

namespace lumivale {

class Scroller;

class ScrollItem : public engine::Behaviour, public ui::Cloneable {
 public:
  engine::Ref<ui::Text> indexText;
  engine::Ref<ui::Button> delSelfBtn;

  int Index() const { return _index; }
  // Shows the index and moves the row to its place in the list.
  void setIndex(int index);
  Scroller* getScroller() const { return _scroller.get(); }
  void setScroller(Scroller* scroller) { _scroller = scroller; }

  void OnDelSelfClick();

  engine::Component* CloneTo(engine::GameObject& target) const override;
  void RemapReferences(const ui::CloneMap& map) override;

 protected:
  void Start() override;

 private:
  int _index = 0;
  engine::Ref<Scroller> _scroller;
};

}  // namespace lumivale
