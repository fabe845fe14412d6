/*
 * Keeps a product's items in a map and draws them into a fixed set of cells. AddItem only stores,
 * so callers add first and call Refresh afterwards.
 */
#include "trade/mall/buy_item_grid.h"

#include "core/dialogs/single_instance.h"

namespace lumivale::InventorySystem {

void BuyItemGrid::Awake() { ClaimSingleInstance(Instance, this); }

void BuyItemGrid::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

ItemData BuyItemGrid::AddItem(const ItemData& data) {
  if (data.num != 0) allItemData.add(data.id, data);
  return data;
}

void BuyItemGrid::ClearPanle() {
  for (auto& c : itemList)
    if (Item* cell = c.get()) cell->Clear();
}

void BuyItemGrid::ShowItems(int32_t p) {
  page = p;
  ClearPanle();
  size_t cell = 0;
  // Drawing starts at the first entry whatever the page, and stops at the cells there are or at
  // maxShowSum.
  for (size_t i = 0; i < allItemData.size() && cell < itemList.size() && cell < static_cast<size_t>(maxShowSum); ++i, ++cell)
    if (Item* c = itemList[cell].get()) {
      c->SetItem(allItemData.at(i).second);
      c->setGridIndex(static_cast<int32_t>(i));
      // Single entries: no count.
      if (ui::Text* t = c->sumText.get()) t->gameObject().SetActive(false);
    }
  // With 3 entries and 8 cells, cells 3 to 7 are emptied here.
  for (; cell < itemList.size(); ++cell)
    if (Item* c = itemList[cell].get()) c->SetNull();
}

}  // namespace lumivale::InventorySystem
