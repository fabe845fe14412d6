#pragma once
// The farm messages panel: the messages of the farm on screen, one row each with its time.

#include <cstdint>
#include <vector>

#include "farm/land/farm_list_grid.h"
#include "farm/land/farm_message.h"
#include "inventory/items/item_base.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class FarmMsgGrid;

class FarmMsgItem : public ItemBase {
 public:
  engine::Ref<ui::Text> msg_text;
  engine::Ref<ui::Text> time_text;
  int Index = 0;
  engine::Ref<FarmMsgGrid> grid;

  void OnStart() override {}
  using ItemBase::SetItem;
  void SetItem(const FarmMessage& message);
};

class FarmMsgGrid : public FarmListPanel<FarmMsgGrid, FarmMessage> {
 public:
  static constexpr const char* kPanel = "Prefabs/FarmMsgPanel";
  static constexpr const char* kRow = "Prefabs/FarmMsgItem";


  FarmMsgGrid() { itemPrefab = kRow; }

  void ShowItems(int32_t farm_id);
  // Setting the count re-sizes the content.
  void setItemTotalCount(int count);
  int ItemTotalCount() const { return _itemTotalCount; }

 protected:
  void Start() override;
  void fillCell(engine::GameObject& cell, int index) override;
};

}  // namespace lumivale::InventorySystem
