#pragma once
// One piece of the room editor's furniture list: a furniture item of the bag, with as many pieces
// as `amount` says. The fields mean what the room object record's fields of the same names mean.

#include <cstdint>
#include <memory>
#include <string>

#include "core/records/produt_item.h"
#include "ui/sprite.h"

namespace lumivale::InventorySystem {

struct RoomItemData {
  int32_t id = 0;
  int32_t fma_id = 0;
  int32_t backup_fma_id = 0;
  int32_t fm_id = 0;
  int32_t item_id = 0;
  std::string sp_id;
  std::string objname;
  std::string description;
  int32_t maker_id = 0;
  std::string maker_name;
  std::string make_date;
  int32_t gold = 0;
  int32_t amount = 0;
  int32_t money = 0;
  int32_t isDiy = 0;
  int32_t position = 0;
  std::string function_id;
  std::shared_ptr<ui::Sprite> sprite;

  // The item record whose pictures are the piece's (the same places on the file server).
  ProdutItemPtr pictureRecord() const;
};

}  // namespace lumivale::InventorySystem
