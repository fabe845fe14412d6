#pragma once
// A cell of the locker panel: a row of the bag list (itemNum 0), whose tap puts the item into the
// locker, or a slot of the locker grid (itemNum 1), whose tap opens the take-out tooltip. An empty
// slot (the transparent picture, no grid position) takes no tap.

#include <cstdint>
#include <memory>
#include <string>

#include "core/records/produt_item.h"
#include "engine/object.h"
#include "inventory/items/listed_item_cell.h"

namespace lumivale::InventorySystem {

class StorageInvItemGrid;

class StorageItem : public ListedItemCell {
 public:
  static constexpr const char* kFull = "储物柜已满!";
  static constexpr const char* kPutInFailed = "上架失败,原因：";
  static constexpr size_t kCapacity = 50;

  engine::Ref<StorageInvItemGrid> _scroller;

  using ItemBase::SetItem;
  // A bag row of this record.
  void SetItem(const ProdutItemPtr& it);
  void OnPointerClick(ui::PointerEventData& eventData) override;

 private:
  void putIn();
  void showTakeOut();
};

}  // namespace lumivale::InventorySystem
