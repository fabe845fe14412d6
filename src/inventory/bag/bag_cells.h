#pragma once
// The bag's cell as the bag panel and the other panels of bag cells (the sell panel) build it:
// a clear square that takes taps and drops, its picture and count, its tooltip data and its drag;
// and the floating picture of a drag.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "inventory/bag/item.h"
#include "inventory/bag/mouse_drag.h"
#include "ui/rect_transform.h"

namespace lumivale::InventorySystem {

// One cell named `name` at `at` under `parent`, opening the tooltip of role `tooltipPanel`
// (placed in `canvas`), dragged with `dragType`.
Item* MakeBagCell(engine::GameObject* parent, const char* name, glm::vec2 at, int32_t tooltipPanel,
                  ui::RectTransform* canvas, int32_t dragType = 1);

// The floating picture of a drag over `root`, `size` large; it never takes the touch itself.
DragItem* MakeDragItem(engine::GameObject& root, glm::vec2 size);

}  // namespace lumivale::InventorySystem
