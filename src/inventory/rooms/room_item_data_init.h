#pragma once
// The furniture list of the room editor, loaded once when the editor's scene starts: the
// furniture items of the user's bag ("/invoke/item/find_items" with category 2, status 2). The
// picker shows it; placing a piece takes one off it, cancelling a placed piece gives it back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/task.h"
#include "inventory/rooms/room_item_data.h"

namespace lumivale {

namespace InventorySystem {
class RoomItem;
}

class RoomItemDataInit : public engine::Behaviour {
 public:
  static inline engine::Ref<RoomItemDataInit> Instance;

  std::vector<InventorySystem::RoomItemData> ItemDataList;

  // The blocking list request; nothing when the reply has no "item_list" (an "error" is shown).
  static std::optional<std::vector<InventorySystem::RoomItemData>> loadGoodsItems(const std::string& url,
                                                                                  int32_t category_id,
                                                                                  int32_t otherid, int32_t status);
  // Loads the picture of entry `index` into a copy of it and fills `item` with the copy.
  engine::Task loadSprite(engine::Ref<InventorySystem::RoomItem> item, size_t index);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace lumivale
