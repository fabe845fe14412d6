#pragma once
// The lists of the mannequin panels: the owner's own DIY clothes that may go on the mannequin
// (CanSellItemGrid, loaded in the background, 100 rows at most, the tooltip opening at the right
// for every fourth row and at the left for the others), the eight cells of the items on the
// mannequin (OnModelItemGrid, whose table is the order the save, the export and the purchases read)
// and the cell of both (ModelSellItem), whose tap shows the tooltip of its list.

#include <cstdint>

#include "core/records/produt_item.h"
#include "engine/object.h"
#include "engine/task.h"
#include "inventory/items/item_page_grid.h"
#include "inventory/items/item_row_list.h"
#include "inventory/items/listed_item_cell.h"

namespace lumivale::InventorySystem {

class CanSellItemGrid;

class ModelSellItem : public ListedItemCell {
 public:
  enum Role : int32_t { kOwnItem = 0, kOnModel = 1 };

  engine::Ref<CanSellItemGrid> _scroller;

  using ItemBase::SetItem;
  // A row of the own clothes: priced with the item's own gold and copper, with its make date.
  void SetItem(const ProdutItemPtr& it);
  void OnPointerClick(ui::PointerEventData& eventData) override;
  void OnDrop() {}
};

class CanSellItemGrid : public ItemRowList<ModelSellItem> {
 public:
  static inline engine::Ref<CanSellItemGrid> Instance;

  CanSellItemGrid();

  // Empties the list and loads it again.
  void ShowItems();
  engine::Task LoadItems(int32_t status);
  // The item leaves the list with its row; the rows after it take their new corners.
  void removeItem(const ProdutItemPtr& proItem);
  // The tooltip corner of list position i.
  static RoughEdge cornerOf(int32_t i) { return i % 4 == 0 ? RoughEdge::RightBottom : RoughEdge::LeftBottom; }
  void refreshItemPos();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void madeRow(ModelSellItem& row, const ProdutItemPtr& item) override;
  void rowsMoved() override { refreshItemPos(); }
};

class OnModelItemGrid : public ItemPageGrid<ModelSellItem> {
 public:
  static constexpr size_t kCells = 8;
  static inline engine::Ref<OnModelItemGrid> Instance;
  int32_t category_id = -1;
  int32_t sex_type = -1;

  // The entry's cell goes empty in place (the other cells keep theirs) and the entry leaves.
  void RemoveGridItem(int32_t dataId);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace lumivale::InventorySystem
