#pragma once
// The fixed cells of a panel that show entries kept by item id, a page at a time (the locker's
// slots, a counter's goods, the items on a mannequin): page p shows the entries at positions
// (p - 1) * maxShowSum onwards in the order they were added, each cell's grid index the entry's
// position; the cells left over are emptied.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "inventory/items/item_data.h"
#include "inventory/items/item_map.h"

namespace lumivale::InventorySystem {

template <class Cell>
class ItemPageGrid : public engine::Behaviour {
 public:
  int32_t maxShowSum = 8;
  std::vector<engine::Ref<Cell>> itemList;
  int32_t page = 1;
  ItemMap allItemData;

  // Keeps the entry under its id (an id already kept keeps its entry) and answers the kept one.
  ItemData* AddItem(const ItemData& data) {
    allItemData.add(data.id, data);
    return allItemData.get(data.id);
  }
  void RemoveItem(const ItemData& data) {
    RemoveItem(data.id);
    ShowItems(page);
  }
  bool RemoveItem(int32_t dataId) { return allItemData.remove(dataId); }
  void RemoveItem(int32_t dataId, int32_t num) { allItemData.removeCount(dataId, num); }
  void Refresh() { ShowItems(1); }
  void Refresh(int32_t p) { ShowItems(p); }
  void ShowItems(int32_t p) {
    page = std::max(1, p);
    ClearPanle();
    const size_t cells = std::min(itemList.size(), static_cast<size_t>(std::max(0, maxShowSum)));
    const size_t first = static_cast<size_t>(page - 1) * static_cast<size_t>(std::max(0, maxShowSum));
    size_t slot = 0;
    for (size_t i = first; i < allItemData.size() && slot < cells; ++i, ++slot) {
      if (Cell* cell = itemList[slot].get()) {
        cell->SetItemData(allItemData.at(i).second);
        cell->gridIndex = static_cast<int32_t>(i);
      }
    }
    for (; slot < cells; ++slot)
      if (Cell* cell = itemList[slot].get()) cell->SetNull();
  }
  void ClearPanle() {
    for (auto& ref : itemList)
      if (Cell* cell = ref.get()) cell->Clear();
  }
  int32_t CurrntPage() const { return page; }
  ItemMap& AllItemData() { return allItemData; }
  size_t CurrentItemDataSum() const { return allItemData.size(); }
  int32_t pages() const {
    const size_t per = static_cast<size_t>(std::max(1, maxShowSum));
    return std::max<int32_t>(1, static_cast<int32_t>((allItemData.size() + per - 1) / per));
  }
};

}  // namespace lumivale::InventorySystem
