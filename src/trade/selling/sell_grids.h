#pragma once
// The two paged grids of the sell panel: the user's own DIY clothes (ToSellItemGrid, 25 a page)
// and the pack being put together for sale (ToSellItemGrid1, 8 a page; all of one category and
// one sex), and the two tooltips whose actions move an item into the pack and back.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "inventory/bag/item.h"
#include "inventory/items/item_map.h"
#include "inventory/items/item_tooltip_panel.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

// The texts of an item's tooltip and its entry.
void fillSellTooltip(ItemTooltipPanel& panel, const engine::Ref<ui::Text>& level, const TooltipData& data, const ItemData& entry);

// What both grids share: entries kept one per item id in the order they came, shown a page at a
// time in the panel's fixed bag cells.
class SellItemGridBase : public engine::Behaviour {
 public:
  int32_t maxShowSum = 25;
  std::vector<engine::Ref<Item>> itemList;
  std::vector<engine::Ref<engine::GameObject>> itemPos;
  int32_t page = 1;
  ItemMap allItemData;

  void ShowItems(int32_t p);
  // Tops up an entry of the id to its maxSum, or stores a new one; answers the entry with the
  // units that found no room.
  ItemData AddItem(const ItemData& data);
  // The whole entry of that id, the current page drawn again.
  void RemoveItem(const ItemData& data);
  // The whole entry, nothing drawn.
  void RemoveItem(int32_t id) { allItemData.remove(id); }
  // `num` units; the entry goes when that is all of it. An unknown id changes nothing.
  void RemoveItem(int32_t id, int32_t num) { allItemData.removeCount(id, num); }
  // Not supported: throws std::logic_error.
  [[noreturn]] void RemoveItem(const ItemData& data, int32_t num);
  void Refresh() { ShowItems(1); }
  void Refresh(int32_t p) { ShowItems(p); }
  void ClearPanle();
  int32_t GetPageSum() const;
  void NextPage();
  void PrevPage();
  int32_t CurrntPage() const { return page; }
  ItemMap& AllItemData() { return allItemData; }
  size_t CurrentItemDataSum() const { return allItemData.size(); }

  bool CheckFull(const ItemData&) const { return false; }
  bool CheckFull() const { return false; }
  // Adds under the id; an id already there is only logged.
  void AddItemWithoutCheck(const ItemData& data);
  // The two entries swap contents, each keeping its id.
  void SwapItemDataByDataID(int32_t id1, int32_t id2);
  void ChangeItemSumByDataID(int32_t id, int32_t sum);
  Item* FindItemByGridIndex(int32_t gridIndex);

 protected:
  void Start() override { ShowItems(page); }
};

// A grid of the panel, one of its kind at a time.
template <class Self>
class SellGrid : public SellItemGridBase {
 public:
  static inline engine::Ref<Self> Instance;

 protected:
  void Awake() override { ClaimSingleInstance(Instance, static_cast<Self*>(this)); }
  void OnDestroy() override {
    if (Instance.get() == static_cast<Self*>(this)) Instance = nullptr;
  }
};

class ToSellItemGrid : public SellGrid<ToSellItemGrid> {};

class ToSellItemGrid1 : public SellGrid<ToSellItemGrid1> {
 public:
  // The category and dress sex every pack item shares; -1 while the pack is empty.
  int32_t category_id = -1;
  int32_t sex_type = -1;

  ToSellItemGrid1() { maxShowSum = 8; }
  // A garment (101 to 107) of the pack's category and sex, or any garment while it is empty.
  bool accepts(const ProdutItem& item) const;
  // Adds the entry; the first item sets the pack's category and sex.
  void take(const ItemData& data);
  // Takes `num` units off; an empty pack forgets its category and sex.
  void giveBack(int32_t id, int32_t num);
  void forgetKindWhenEmpty();
  // Empties the pack (category and sex -1) and shows page 1.
  void empty();
};

// The page labels of the own-clothes grid, written every frame.
class ToSellView : public engine::Behaviour {
 public:
  engine::Ref<ui::Text> currentPage, pageSum;

 protected:
  void LateUpdate() override;
};

// A tooltip of the panel: the item's texts with its level, one of its kind at a time.
template <class Self>
class SellTooltip : public ItemTooltipPanel {
 public:
  static inline engine::Ref<Self> Instance;
  engine::Ref<ui::Text> level;

  void SetToolTip(const TooltipData& data, const ItemData& entry) override { fillSellTooltip(*this, level, data, entry); }
  // Not supported: throws std::logic_error.
  [[noreturn]] void SetToolTip(int32_t) { throw std::logic_error("SetToolTip(int) is not implemented"); }

 protected:
  void Awake() override { ClaimSingleInstance(Instance, static_cast<Self*>(this)); }
  void OnDestroy() override {
    if (Instance.get() == static_cast<Self*>(this)) Instance = nullptr;
  }
};

// The tooltip of an own item, whose action puts it into the pack.
class SellToolTipSetting : public SellTooltip<SellToolTipSetting> {
 public:
  void join();
};

// The tooltip of a pack item, whose action takes it back.
class LeftSellToolTipSetting : public SellTooltip<LeftSellToolTipSetting> {
 public:
  void deJoin();
};

// Both grids and both tooltips into the bag's slots (the drag pair 2 and the tooltip roles 3, 4).
void RegisterSellSlots();

}  // namespace lumivale::InventorySystem
