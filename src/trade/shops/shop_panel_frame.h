#pragma once
// The frame of a shop panel as its template builds it: a popup of `size` with a title, a row of
// tab buttons "Tabs" (each with a hidden highlight "Select"), the goods list "Scroll View" (its
// content keeps one cell selected) and the close button "BtnClose".

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "ui/button.h"
#include "ui/scroll_rect.h"

namespace lumivale {

struct ShopPanelFrame {
  engine::GameObject* tabs = nullptr;
  ui::ScrollRect* scroll = nullptr;
  ui::Button* close = nullptr;

  static ShopPanelFrame Build(engine::GameObject& root, const std::string& title, glm::vec2 size, glm::vec2 listSize,
                              glm::vec2 listAt);
  // A row of tab buttons under `parent`, `width` each, centred; answers the buttons.
  static std::vector<ui::Button*> TabRow(engine::GameObject& parent, const std::vector<std::string>& labels, float width);
};

// A cell's root: `size`, placed from its list's top-left corner, with a background and a toggle
// "Toggle" over it that selects the cell.
void BuildGoodsCellFrame(engine::GameObject& root, glm::vec2 size);

}  // namespace lumivale
