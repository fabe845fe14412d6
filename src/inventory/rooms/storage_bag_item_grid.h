#pragma once
// The locker side of the locker panel: the locker's contents, 8 slots a page.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "inventory/items/item_data.h"
#include "inventory/items/item_page_grid.h"
#include "inventory/rooms/storage_item.h"

namespace lumivale::InventorySystem {

class StorageBagItemGrid : public ItemPageGrid<StorageItem> {
 public:
  static inline engine::Ref<StorageBagItemGrid> Instance;

  void NextPage();
  void PrevPage();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace lumivale::InventorySystem
