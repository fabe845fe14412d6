#pragma once
// The list of the farm's shop, storehouse and messages panels: one cell a row (or a column) made
// from the cell template under the content, placed by its index, the content sized to hold the
// cells placed (never less than nothing). The cells are made once per reload: a scroll makes only
// the cells still missing.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/dialogs/popup.h"
#include "core/dialogs/single_instance.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"

namespace lumivale::InventorySystem {

class FarmListGrid : public engine::Behaviour {
 public:
  enum class Direction { Horizontal = 0, Vertical = 1 };

  Direction direction = Direction::Vertical;
  engine::Ref<engine::GameObject> content;
  std::string itemPrefab;
  int itemPadding = 5;
  int itemWidth = 400;
  int itemHeight = 30;
  int itemShowCount = 15;
  int _index = -1;
  int _itemTotalCount = 0;
  // The cells by index (an empty handle where none is made yet).
  std::vector<engine::Ref<engine::GameObject>> _itemList;

  void OnValueChanged(glm::vec2 pos);
  int GetCurIndex() const;
  void CreateOneItem(int i);
  glm::vec2 GetPositionByIndex(int i) const;
  void UpdateContentSize();
  // Destroys the cells, the last first.
  void ClearCurrentItem();
  // The content's size for `count` cells, keeping the other side of `current`.
  glm::vec2 contentSizeFor(int count, glm::vec2 current) const;

 protected:
  virtual int recordCount() const = 0;
  // Fills a new cell with the record at `index` and hands it the grid.
  virtual void fillCell(engine::GameObject& cell, int index) = 0;
  // The panel's scroll view scrolls along the list's direction.
  void setUpScroll();
};

// A list panel open once (the first copy is `Instance`, a later one removes itself) showing the
// records of `currentList`.
template <class Self, class Record>
class FarmListPanel : public FarmListGrid {
 public:
  static inline engine::Ref<Self> Instance;
  std::vector<Record> currentList;

  void close() {
    if (auto* popup = gameObject().template GetComponent<Pavoni::Popup>()) popup->Close();
  }

 protected:
  void Awake() override { ClaimSingleInstance(Instance, static_cast<Self*>(this)); }
  void OnDestroy() override {
    if (Instance.get() == this) Instance.reset();
  }
  int recordCount() const override { return static_cast<int>(currentList.size()); }
};

}  // namespace lumivale::InventorySystem
