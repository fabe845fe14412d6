/*
 * Fills the message panel: Start takes the id of the farm on screen, or 0 without a manager,
 * ShowItems fetches and keeps that farm's list, and fillCell copies one entry into a row.
 */
#include "farm/land/farm_msg_grid.h"

#include "core/dialogs/popup.h"
#include "core/dialogs/single_instance.h"
#include "farm/land/farm_data_manager.h"
#include "farm/land/farm_manager.h"

namespace lumivale::InventorySystem {

void FarmMsgItem::SetItem(const FarmMessage& message) {
  if (ui::Text* t = msg_text.get()) t->setText(message.message);
  if (ui::Text* t = time_text.get()) t->setText(message.at_time);
}

void FarmMsgGrid::Start() {
  setUpScroll();
  const FarmManager* farm = FarmManager::Instance.get();
  ShowItems(farm ? farm->getCurrFarmId() : 0);
}

void FarmMsgGrid::ShowItems(int32_t farm_id) {
  ClearCurrentItem();
  // A refused list has been toasted; the panel then stays empty.
  currentList = FarmDataManager::get_message(farm_id).value_or(std::vector<FarmMessage>{});
  // Must follow the new list, since fillCell indexes currentList without a bounds check and relies
  // on the count matching it.
  setItemTotalCount(static_cast<int>(currentList.size()));
  OnValueChanged({0, 0});
}

void FarmMsgGrid::setItemTotalCount(int count) {
  _itemTotalCount = count;
  UpdateContentSize();
}

void FarmMsgGrid::fillCell(engine::GameObject& cell, int index) {
  auto* row = cell.GetComponent<FarmMsgItem>();
  if (!row) return;
  row->SetItem(currentList[static_cast<size_t>(index)]);
  // Set on each fill, because the row needs its present index.
  row->grid = this;
  row->Index = index;
}

}  // namespace lumivale::InventorySystem
