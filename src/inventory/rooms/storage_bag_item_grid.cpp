#include "inventory/rooms/storage_bag_item_grid.h"

#include <algorithm>

#include "core/dialogs/single_instance.h"
#include "inventory/rooms/storage_item.h"

namespace lumivale::InventorySystem {

void StorageBagItemGrid::Awake() { ClaimSingleInstance(Instance, this); }

void StorageBagItemGrid::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void StorageBagItemGrid::Start() {
  if (Instance.get() == this) ShowItems(page);
}

ItemData* StorageBagItemGrid::AddItem(const ItemData& data) {
  allItemData.add(data.id, data);
  return allItemData.get(data.id);
}

void StorageBagItemGrid::RemoveItem(int32_t dataId) { allItemData.remove(dataId); }

void StorageBagItemGrid::RemoveItem(const ItemData& data) {
  RemoveItem(data.id);
  ShowItems(page);
}

void StorageBagItemGrid::RemoveItem(int32_t dataId, int32_t num) { allItemData.removeCount(dataId, num); }

void StorageBagItemGrid::ShowItems(int32_t p) {
  page = std::max(1, p);
  ClearPanle();
  const size_t first = static_cast<size_t>(page - 1) * static_cast<size_t>(maxShowSum);
  size_t slot = 0;
  for (size_t i = first; i < allItemData.size() && slot < itemList.size() && slot < static_cast<size_t>(maxShowSum); ++i, ++slot) {
    if (StorageItem* cell = itemList[slot].get()) {
      cell->SetItemData(allItemData.at(i).second);
      cell->gridIndex = static_cast<int32_t>(i);
    }
  }
  for (; slot < itemList.size() && slot < static_cast<size_t>(maxShowSum); ++slot)
    if (StorageItem* cell = itemList[slot].get()) cell->SetNull();
}

void StorageBagItemGrid::ClearPanle() {
  for (auto& ref : itemList)
    if (StorageItem* cell = ref.get()) cell->Clear();
}

void StorageBagItemGrid::NextPage() {
  const int32_t pages = std::max<int32_t>(1, static_cast<int32_t>((allItemData.size() + maxShowSum - 1) / maxShowSum));
  if (page < pages) ShowItems(page + 1);
}

void StorageBagItemGrid::PrevPage() {
  if (page > 1) ShowItems(page - 1);
}

}  // namespace lumivale::InventorySystem
