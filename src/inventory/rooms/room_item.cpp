/*
 * Shows one furniture piece as a picker row and places that piece when the row's button is used.
 * SetItem stores a full copy of the data, and use builds the editor's JSON from that copy, so a
 * row does not depend on its entry staying at the same place in the list. The widgets are
 * optional: a missing label or image is skipped while the data is still kept.
 */
#include "inventory/rooms/room_item.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "engine/game_object.h"
#include "inventory/rooms/gui_script.h"
#include "inventory/rooms/room_item_grid.h"

namespace lumivale::InventorySystem {

void RoomItem::SetItem(const RoomItemData& data) {
  itemid = data.id;
  SetPicture(data.sprite);
  sp_id = data.sp_id;
  description = data.description;
  if (ui::Text* t = name_text.get()) t->setText(data.objname);
  // The count appears from two pieces upwards: 3 shows "3", while 1 or 0 leaves the label empty.
  if (ui::Text* t = num_text.get()) t->setText(data.amount > 1 ? std::to_string(data.amount) : std::string());
  roomItem = data;
  hasItem = true;
}

void RoomItem::SetPicture(const std::shared_ptr<ui::Sprite>& picture) {
  sprite = picture;
  if (ui::Image* i = image.get()) i->sprite = picture;
}

void RoomItem::RemapReferences(const engine::CloneMap& map) {
  ItemBase::RemapReferences(map);
  map.remapInPlace(name_text);
  map.remapInPlace(num_text);
  map.remapInPlace(imgItem);
  map.remapInPlace(image);
}

void RoomItem::Clear() {
  ItemBase::Clear();
  sum = 0;
  sprite.reset();
  if (ui::Image* i = image.get()) i->sprite.reset();
}

void RoomItem::use() {
  // A row still without its piece has nothing to place.
  if (!hasItem) return;
  const auto toast = [](const char* text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); };
  // Both refusals return before the editor or the list is touched, so the piece keeps its count
  // and can be placed later.
  if (roomItem.function_id == "onwallobj" && !engine::GameObject::FindWithTag("wallobj")) {
    toast(kNoWall);
    return;
  }
  if (roomItem.function_id == "ground" && engine::GameObject::FindWithTag("Ground")) {
    toast(kFloorTaken);
    return;
  }
  if (GuiScript* editor = GuiScript::Instance.get()) {
    Json piece{{"fma_id", roomItem.fma_id},         {"fm_id", roomItem.fm_id},
               {"item_id", roomItem.item_id},       {"sp_id", roomItem.sp_id},
               {"name", roomItem.objname},          {"description", roomItem.description},
               {"maker_id", roomItem.maker_id},     {"maker_name", roomItem.maker_name},
               {"make_date", roomItem.make_date},   {"gold", roomItem.gold},
               {"money", roomItem.money},           {"is_diy", roomItem.isDiy},
               {"backup_fma_id", roomItem.backup_fma_id}, {"position", roomItem.position},
               {"function_id", roomItem.function_id}};
    editor->addObj(piece.dump());
  }
  // This has to stay the last step: the grid rebuilds its list and destroys its rows, this one
  // included.
  if (RoomItemGrid* grid = RoomItemGrid::Instance.get()) grid->RemoveItems(roomItem.id);
}

}  // namespace lumivale::InventorySystem
