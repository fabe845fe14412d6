/*
 * Ties a row's shown number, position and delete button to its index in the owning list.
 */
#include "core/lists/scroll_item.h"

#include <string>

#include "core/lists/scroller.h"
#include "engine/game_object.h"
#include "engine/transform.h"

namespace lumivale {

void ScrollItem::Start() {
  if (ui::Button* b = delSelfBtn.get()) b->onClick.AddListener([this] { OnDelSelfClick(); });
}

// Needs setScroller first: without a list the text changes but the row stays put.
void ScrollItem::setIndex(int index) {
  _index = index;
  if (ui::Text* t = indexText.get()) t->setText(std::to_string(index));
  if (Scroller* s = _scroller.get()) transform().setLocalPosition(s->GetPositionByIndex(index));
}

void ScrollItem::OnDelSelfClick() {
  if (Scroller* s = _scroller.get()) s->DelSelfItem(_index);
}

// _scroller is not remapped; CreateOneItem sets it after cloning.
void ScrollItem::RemapReferences(const engine::CloneMap& map) {
  map.remapInPlace(indexText);
  map.remapInPlace(delSelfBtn);
}

}  // namespace lumivale
