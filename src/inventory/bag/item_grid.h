/*
 * Separates the entries, kept per tab in allItemData, from the cells in itemList that show one
 * page of them. Changing the maps does not touch the cells; ShowItems or one of the Refresh calls
 * brings them back in step. The per-tab accessors are not const because looking up a tab creates
 * it when it is missing.
 */
#pragma once
// The bag grid: three tabs (clothes, props, furniture) of entries keyed by item id, shown 35 cells
// a page, paged by buttons and by a sideways swipe; tidying, buying capacity for a tab and unpacking
// a clothing suit into its parts.

#include <any>
#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/task.h"
#include "inventory/bag/item.h"
#include "inventory/items/item_map.h"
#include "ui/event_handlers.h"

namespace lumivale::InventorySystem {

class ItemBackground;

class ItemGrid : public engine::Behaviour,
                 public ui::IBeginDragHandler,
                 public ui::IDragHandler,
                 public ui::IEndDragHandler {
 public:
  static constexpr int32_t kMaxShowSum = 35;
  static constexpr float kSwipePixels = 50;
  // Claimed in Awake and emptied in OnDestroy only by the grid that holds it. It is null while no
  // grid exists, so test it before use.
  static inline engine::Ref<ItemGrid> Instance;

  // Cells per page. GetPageSum and ShowItems check for zero or less before they divide by it.
  int32_t maxShowSum = kMaxShowSum;
  std::vector<engine::Ref<ItemBackground>> itemPos;
  // The cells in page order: tab position p is drawn in cell p % maxShowSum.
  std::vector<engine::Ref<Item>> itemList;
  ItemType currentType = ItemType::Bag;
  glm::vec2 _startPoint{0, 0};
  // Counts from 1.
  int32_t page = 1;
  std::map<ItemType, int32_t> currentNumMap;
  // The capacity of each tab, which sets the page count. AddItem does not check it.
  std::map<ItemType, int32_t> maxNumMap;
  std::map<ItemType, ItemMap> allItemData;

  int32_t CurrntPage() const { return page; }
  std::map<ItemType, ItemMap>& AllItemData() { return allItemData; }
  size_t CurrentItemDataSum() const { return allItemData.size(); }
  ItemMap& getCurrentItemDatas() { return allItemData[currentType]; }
  ItemMap& getCurrentItemDatas(ItemType type) { return allItemData[type]; }
  int32_t GetPageSum();
  int32_t GetCurrentNum() { return currentNumMap[currentType]; }
  int32_t GetCurrentMaxNum() { return maxNumMap[currentType]; }

  ItemData AddItem(ItemType type, const ItemData& data);
  ItemData AddLeftToRightItem(ItemType type, const ItemData& data);
  bool RemoveItem(ItemType type, int32_t id);
  bool RemoveItem(ItemType type, const ItemData& data);
  bool RemoveItem(ItemType type, int32_t id, int32_t num);
  void setBagNumStatus(int32_t true_cloth_num, int32_t cloth_grid_num, int32_t true_prop_num, int32_t prop_grid_num,
                       int32_t true_furniture_num, int32_t furniture_grid_num);

  void ShowItems(ItemType type, int32_t page);
  // Opens the tab at its first page, whereas Refresh() stays on the current tab and page.
  void ShowItems(ItemType type) { ShowItems(type, 1); }
  void Refresh() { ShowItems(currentType, page); }
  void Refresh(ItemType type, int32_t p) { ShowItems(type, p); }
  void ClearPanle();
  void SetNull();
  void NextPage();
  void PrevPage();
  void OnBeginDrag(ui::PointerEventData& eventData) override;
  // Empty because a swipe is judged only at its end, from the start point saved in OnBeginDrag.
  void OnDrag(ui::PointerEventData&) override {}
  void OnEndDrag(ui::PointerEventData& eventData) override;

  void autoRefresh();
  void openExtendTip();
  void openDiyTip() { openExtendTip(); }
  engine::Task extend_cap();
  void destroyPkg(const std::any& itemId);
  void destroyPkg(int32_t itemId);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void emptyAndReload();
  engine::Task suitPartLoader(ProdutItemPtr part);
};

}  // namespace lumivale::InventorySystem
