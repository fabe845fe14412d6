/*
 * Marks the layout its object takes part in; without a RectTransform there is nothing to mark.
 */
#include "ui/layout_element.h"

#include "engine/game_object.h"
#include "ui/layout_rebuilder.h"
#include "ui/rect_transform.h"

namespace lumivale::ui {

void LayoutElement::SetDirty() {
  if (auto* rt = gameObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

}  // namespace lumivale::ui
