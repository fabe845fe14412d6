#pragma once
// A long list of goods on a scroll view that makes a cell only when its row scrolls into view and
// keeps it until the list is cleared (the shops' lists: a tab's cells stay while the tab is shown).
// The owner says how a cell is made; the list places it (see CellGridLayout) and remembers it by
// its index, so a scroll step looks at the cells in view only, however long the list is, and
// makes nothing and allocates nothing when they are all there.
//
//   list.layout.cellsPerRow = 3;
//   list.content = contentRect;
//   list.makeCell = [this](int i) { return ui::Prefabs::Instantiate(kCell, &list.content->gameObject()); };
//   list.show(goods.size());            // a new list: sized, first row forgotten, rows in view made
//   scroll->onValueChanged.AddListener([this](glm::vec2) { list.fillVisible(); });

#include <functional>
#include <vector>

#include "core/lists/cell_grid_layout.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "ui/rect_transform.h"
#include "ui/scroll_rect.h"

namespace lumivale {

class LazyCellList {
 public:
  CellGridLayout layout;
  engine::Ref<ui::RectTransform> content;
  // Makes the cell of an index under the content, or nothing (it is then asked again on the next
  // scroll step).
  std::function<engine::GameObject*(int index)> makeCell;

  int ItemTotalCount() const { return _itemTotalCount; }
  // The first row in view when the cells were last filled; -1 before any filling.
  int firstRow() const { return _index; }
  // Takes a list of `count` goods: the content is sized for it, the first row is forgotten and the
  // cells of the rows in view are made. The cells made before stay.
  void show(int count);
  // Makes the cells in view that are not made yet: those from the first row in view on, as many as
  // `layout.itemShowCount`, within the list.
  void fillVisible();
  // Removes every cell, the last made first; the list holds nothing until the next `show`.
  void clear();
  void UpdateContentSize();
  // The scroll view moves only along the list's direction.
  void applyDirection(ui::ScrollRect& scroll) const;

  engine::GameObject* cell(int index) const;
  // Cells made and not removed.
  size_t cellCount() const { return made_.size(); }

 private:
  // Cell by index (a slot for every good), and the indexes in the order they were made.
  std::vector<engine::Ref<engine::GameObject>> cells_;
  std::vector<int> made_;
  int _index = -1;
  int _itemTotalCount = 0;
};

}  // namespace lumivale
