#pragma once
// The bag side of the locker panel: one row per item of the bag, loaded when the panel opens.

#include <cstdint>
#include <deque>
#include <vector>

#include <glm/glm.hpp>

#include "core/records/produt_item.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "inventory/items/item_row_list.h"
#include "inventory/rooms/storage_item.h"
#include "ui/rect_transform.h"

namespace lumivale::InventorySystem {

class StorageInvItemGrid : public ItemRowList<StorageItem> {
 public:
  enum class Direction : int32_t { Horizontal = 0, Vertical = 1 };
  static inline engine::Ref<StorageInvItemGrid> Instance;

  Direction direction = Direction::Vertical;
  std::deque<engine::Ref<StorageItem>> _unuseList;

  engine::Task LoadItems();
  void OnValueChanged(glm::vec2) { ItemRowList::OnValueChanged(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void madeRow(StorageItem& row, const ProdutItemPtr& item) override;
};

}  // namespace lumivale::InventorySystem
