#pragma once
// The items a mall product consists of, in its purchase dialog: eight bag-style cells with the
// items' pictures, each showing the item's tooltip when tapped. One entry per item id.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "inventory/bag/item.h"
#include "inventory/items/item_map.h"

namespace lumivale::InventorySystem {

class BuyItemGrid : public engine::Behaviour {
 public:
  static inline engine::Ref<BuyItemGrid> Instance;

  int32_t maxShowSum = 8;
  std::vector<engine::Ref<Item>> itemList;
  int32_t page = 1;
  ItemMap allItemData;

  // Adds an entry unless its item id is there already or it counts nothing; answers the entry.
  ItemData AddItem(const ItemData& data);
  void Refresh() { Refresh(1); }
  void Refresh(int32_t p) { ShowItems(p); }
  void ShowItems(int32_t p);
  void ClearPanle();
  bool CheckFull(const ItemData&) const { return false; }
  bool CheckFull() const { return false; }
  int32_t CurrntPage() const { return page; }
  ItemMap& AllItemData() { return allItemData; }
  size_t CurrentItemDataSum() const { return allItemData.size(); }

 protected:
  void Awake() override;
  void Start() override { ShowItems(page); }
  void OnDestroy() override;
};


}  // namespace lumivale::InventorySystem
