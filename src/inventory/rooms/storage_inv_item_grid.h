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
#include "ui/rect_transform.h"

namespace lumivale::InventorySystem {

class StorageItem;

class StorageInvItemGrid : public engine::Behaviour {
 public:
  enum class Direction : int32_t { Horizontal = 0, Vertical = 1 };
  static inline engine::Ref<StorageInvItemGrid> Instance;

  Direction direction = Direction::Vertical;
  engine::Ref<ui::RectTransform> content;
  engine::Ref<engine::GameObject> itemTemplate;
  float itemPadding = 5;
  float itemWidth = 400;
  float itemHeight = 30;
  int32_t itemShowCount = 9;
  int32_t _index = -1;
  int32_t _itemTotalCount = 0;
  std::vector<ProdutItemPtr> currentList;
  std::vector<engine::Ref<StorageItem>> _itemList;
  std::deque<engine::Ref<StorageItem>> _unuseList;

  engine::Task LoadItems();
  void OnValueChanged(glm::vec2 pos);
  void CreateOneItem(int32_t i);
  // A record taken out of the locker: a new last row.
  void addItem(const ProdutItemPtr& item);
  // The row of item `id` goes, and so does its record (it is in the locker now, or deleted).
  void removeItem(int32_t id);
  int32_t ItemTotalCount() const { return _itemTotalCount; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace lumivale::InventorySystem
