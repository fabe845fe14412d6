#pragma once
// The locker side of the locker panel: the locker's contents, 8 slots a page.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "inventory/items/item_data.h"
#include "inventory/items/item_map.h"

namespace lumivale::InventorySystem {

class StorageItem;

class StorageBagItemGrid : public engine::Behaviour {
 public:
  static inline engine::Ref<StorageBagItemGrid> Instance;

  int32_t maxShowSum = 8;
  std::vector<engine::Ref<StorageItem>> itemList;
  int32_t page = 1;
  ItemMap allItemData;

  // Keeps the entry under its id (an id already kept keeps its entry) and answers the kept one.
  ItemData* AddItem(const ItemData& data);
  void RemoveItem(const ItemData& data);
  void RemoveItem(int32_t dataId);
  void RemoveItem(int32_t dataId, int32_t num);
  void Refresh() { ShowItems(1); }
  void Refresh(int32_t p) { ShowItems(p); }
  void ShowItems(int32_t p);
  void ClearPanle();
  int32_t CurrntPage() const { return page; }
  ItemMap& AllItemData() { return allItemData; }
  size_t CurrentItemDataSum() const { return allItemData.size(); }
  void NextPage();
  void PrevPage();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace lumivale::InventorySystem
