/*
 * Copies the fields that pick out a piece's picture into a fresh item record, whose loadSprite the
 * caller then awaits.
 */
#include "inventory/rooms/room_item_data.h"

namespace lumivale::InventorySystem {

ProdutItemPtr RoomItemData::pictureRecord() const {
  auto record = std::make_shared<ProdutItem>();
  record->item_id = id;
  record->fma_id = fma_id;
  record->fm_id = fm_id;
  record->is_diy = isDiy;
  record->sp_id = sp_id;
  record->make_date = make_date;
  return record;
}

}  // namespace lumivale::InventorySystem
