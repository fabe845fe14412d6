#pragma once
// The worn-clothes grid: 24 positions, shown 8 a page by a paged scroll view. Its capacity depends
// on whether the user is a VIP and on the extra cells bought; cells beyond it look VIP-only or
// locked, and a locked cell offers 8 more cells for 3200 gold.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "inventory/bag/item.h"
#include "inventory/items/item_map.h"
#include "ui/scroll_rect.h"

namespace lumivale::InventorySystem {

class ItemGrid2 : public engine::Behaviour {
 public:
  static constexpr int32_t kPositions = 24;
  static constexpr const char* kGridFull = "装备格子已满,请开通更多的格子！";
  static inline engine::Ref<ItemGrid2> Instance;

  int32_t maxShowSum = 8;
  std::vector<engine::Ref<Item>> itemList;
  int32_t page = 1;
  ItemMap allItemData;
  int32_t leftGrid = -1;
  int32_t pageCount = 8;
  // The paged scroll view that shows the cells (its page is the horizontal position).
  engine::Ref<ui::ScrollRect> scrollView;

  int32_t CurrntPage() const { return page; }
  ItemMap& AllItemData() { return allItemData; }
  size_t CurrentItemDataSum() const { return allItemData.size(); }

  void ShowItems(int32_t page, bool isFirst);
  void Refresh() { ShowItems(1, true); }
  void Refresh(bool isFirst);
  int32_t getUseGridNem() const;
  // The number of cells that may hold clothes.
  int32_t capacity() const;
  bool AddItem(const ItemData& data);
  bool RemoveItem(const ItemData& data);
  bool RemoveItem(int32_t dataId) { return allItemData.remove(dataId); }
  bool RemoveItem(int32_t dataId, int32_t num);
  void openGrid();
  void setGridNum(int32_t num);
  int32_t GetPageSum() const;
  void NextPage();
  void PrevPage();
  void ClearPanle();
  // The scroll view's page (0 based) and a move to another one.
  int32_t scrollPage() const;
  void scrollToPage(int32_t index);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static int32_t cellsOf(const ItemData& data);
};

}  // namespace lumivale::InventorySystem
