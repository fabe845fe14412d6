#pragma once
// Grid entries keyed by item id, kept in the order they were added (the order the grids draw).

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "inventory/items/item_data.h"

namespace lumivale::InventorySystem {

class ItemMap {
 public:
  using Entry = std::pair<int32_t, ItemData>;
  bool contains(int32_t id) const { return find(id) != entries_.end(); }
  // Adds at the end unless the id is there; answers whether it was added.
  bool add(int32_t id, ItemData data) {
    if (contains(id)) return false;
    entries_.emplace_back(id, std::move(data));
    return true;
  }
  bool remove(int32_t id) {
    auto it = find(id);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
  }
  // Takes `num` off the entry's count, removing it when that is all of it; false without entry.
  bool removeCount(int32_t id, int32_t num) {
    ItemData* entry = get(id);
    if (!entry) return false;
    if (num >= entry->num) return remove(id);
    entry->num -= num;
    return true;
  }
  ItemData* get(int32_t id) {
    auto it = find(id);
    return it == entries_.end() ? nullptr : &it->second;
  }
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const Entry& at(size_t index) const { return entries_[index]; }

  // `first` with every entry of `second` whose key it lacks appended, in `second`'s order.
  static ItemMap Merge(ItemMap first, const ItemMap* second) {
    if (second)
      for (const auto& [id, data] : *second) first.add(id, data);
    return first;
  }

 private:
  std::vector<Entry>::const_iterator find(int32_t id) const {
    return std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.first == id; });
  }
  std::vector<Entry>::iterator find(int32_t id) {
    return std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.first == id; });
  }
  std::vector<Entry> entries_;
};

}  // namespace lumivale::InventorySystem
