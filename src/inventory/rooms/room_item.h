#pragma once
// A row of the furniture picker: the piece's picture, name and count; its button places it.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/clone_map.h"
#include "engine/object.h"
#include "inventory/items/item_base.h"
#include "inventory/rooms/room_item_data.h"
#include "ui/image.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class RoomItemGrid;

class RoomItem : public ItemBase {
 public:
  static constexpr const char* kNoWall = "当前房间没有可挂载的墙壁";
  static constexpr const char* kFloorTaken = "当前房间已经放置了地板，不能设置多块地板!";

  int32_t itemid = 0;
  std::string sp_id;
  std::string description;
  std::shared_ptr<ui::Sprite> sprite;
  engine::Ref<ui::Text> name_text, num_text;
  engine::Ref<engine::GameObject> imgItem;
  engine::Ref<ui::Image> image;
  RoomItemData roomItem;
  bool hasItem = false;
  int32_t sum = 0;
  int32_t _index = -1;
  engine::Ref<RoomItemGrid> _scroller;

  using ItemBase::SetItem;
  void SetItem(const RoomItemData& data);
  // The picture only, once it has come.
  void SetPicture(const std::shared_ptr<ui::Sprite>& picture);
  void Clear() override;
  // A row made from the template points at its own picture and labels.
  void RemapReferences(const engine::CloneMap& map) override;
  // The row's button: the wall and floor rules, then the piece to the editor and off the list.
  void use();
};

}  // namespace lumivale::InventorySystem
