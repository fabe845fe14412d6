#pragma once
// The scrolling list of item rows of a room object's panel (the bag beside a locker or a counter,
// the own clothes beside a mannequin): one record a row in list order, rows made from a template
// under the list's content for the positions that have none yet, below `rowLimit`. A
// record that leaves the list takes its row with it, so a later scroll does not bring it back.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <vector>

#include "core/records/produt_item.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"

namespace lumivale::InventorySystem {

template <class Cell>
class ItemRowList : public engine::Behaviour {
 public:
  engine::Ref<ui::RectTransform> content;
  engine::Ref<engine::GameObject> itemTemplate;
  float itemPadding = 5;
  float itemWidth = 400;
  float itemHeight = 30;
  int32_t itemShowCount = 9;
  // Rows are made for positions below this at most.
  int32_t rowLimit = INT32_MAX;
  int32_t _index = -1;
  int32_t _itemTotalCount = 0;
  std::vector<ProdutItemPtr> currentList;
  std::vector<engine::Ref<Cell>> _itemList;

  int32_t ItemTotalCount() const { return _itemTotalCount; }
  void ItemTotalCount(int32_t n) { _itemTotalCount = n; }

  // Makes the rows that are missing.
  void OnValueChanged() {
    const int32_t last = std::min(_itemTotalCount, rowLimit);
    for (int32_t i = 0; i < last; ++i)
      if (!rowAt(i)) CreateOneItem(i);
  }
  void CreateOneItem(int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= currentList.size()) return;
    ui::RectTransform* area = content.get();
    engine::GameObject* rowTemplate = itemTemplate.get();
    if (!area || !rowTemplate) return;
    engine::GameObject* copy = ui::Prefabs::Instantiate(*rowTemplate, &area->gameObject());
    if (!copy) return;
    copy->setLayer(area->gameObject().layer());
    copy->SetActive(true);
    Cell* row = copy->template GetComponent<Cell>();
    if (!row) return;
    row->_index = i;
    _itemList.emplace_back(row);
    madeRow(*row, currentList[static_cast<size_t>(i)]);
  }
  // A record at the end, with its row.
  void addItem(const ProdutItemPtr& item) {
    if (!item) return;
    currentList.push_back(item);
    _itemTotalCount = static_cast<int32_t>(currentList.size());
    CreateOneItem(_itemTotalCount - 1);
  }
  // The newest row of item `id` goes with its record; the rows after it move up one position.
  // Answers whether there was one.
  bool removeItem(int32_t id) {
    for (auto it = _itemList.rbegin(); it != _itemList.rend(); ++it) {
      Cell* row = it->get();
      if (!row || row->itemid != id) continue;
      const int32_t index = row->_index;
      engine::GameObject::Destroy(&row->gameObject());
      _itemList.erase(std::next(it).base());
      if (index >= 0 && static_cast<size_t>(index) < currentList.size()) {
        currentList.erase(currentList.begin() + index);
        for (auto& other : _itemList)
          if (Cell* r = other.get(); r && r->_index > index) --r->_index;
        _itemTotalCount = static_cast<int32_t>(currentList.size());
      }
      rowsMoved();
      return true;
    }
    return false;
  }
  // Every row goes (the last first) and both lists are emptied.
  void clearItem() {
    for (auto it = _itemList.rbegin(); it != _itemList.rend(); ++it)
      if (Cell* row = it->get()) engine::GameObject::Destroy(&row->gameObject());
    _itemList.clear();
    currentList.clear();
    _itemTotalCount = 0;
  }
  // The row at list position i, or none.
  Cell* rowAt(int32_t i) const {
    for (const auto& r : _itemList)
      if (Cell* row = r.get(); row && row->_index == i && !row->pendingDestroy()) return row;
    return nullptr;
  }

 protected:
  // A new row of `item`, already at its position.
  virtual void madeRow(Cell& row, const ProdutItemPtr& item) = 0;
  // Rows changed positions.
  virtual void rowsMoved() {}
};

}  // namespace lumivale::InventorySystem
