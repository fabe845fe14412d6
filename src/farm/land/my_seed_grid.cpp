/*
 * Fills the picker with the stored items of one category and uses the item that is tapped.
 * ShowItems fetches the list, rebuilds the cells and gives each a handle to the grid. A tap runs
 * clickSeed, which acts through FarmDataManager or FarmManager according to the item's own
 * category and may then close the grid through that handle. Closing also deselects the farm's
 * tile.
 */
#include "farm/land/my_seed_grid.h"

#include <algorithm>

#include "core/dialogs/popup.h"
#include "core/dialogs/single_instance.h"
#include "farm/land/farm_data_manager.h"
#include "farm/land/farm_item_cell.h"
#include "farm/land/farm_manager.h"
#include "farm/land/farm_openers.h"
#include "farm/land/farm_seed_type.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"

namespace lumivale::InventorySystem {
namespace {

void setShown(const engine::Ref<engine::GameObject>& ref, bool shown) {
  if (engine::GameObject* go = ref.get()) go->SetActive(shown);
}

}  // namespace

// A null item is stored too, which makes clickSeed ignore the tap; the cell's texts and picture
// stay as they were.
void MySeedItem::SetItem(const ProdutItemPtr& item) {
  data = item;
  if (!item) return;
  sprite = FarmCellLook::show(item->name, item->sp_id, name_text, fruitImg);
  FarmCellLook::showAmount(item->amount, num_text);
}

void MySeedItem::OnPointerClick(ui::PointerEventData&) { clickSeed(); }

void MySeedItem::clickSeed() {
  if (!data) return;
  MySeedGrid* grid = _scroller.get();
  FarmManager* farm = FarmManager::Instance.get();
  bool close = false;
  switch (data->category_id) {
    case FarmSeedType::kFertiliser: {
      const int32_t fertility = FarmDataManager::fertilize(FarmDataManager::getMyFarmId(), data->item_id);
      if (fertility > 0 && farm) {
        farm->updateFerlity(fertility);
        farm->showFerlityEff();
      }
      // Fertiliser closes the picker whatever the result, while seeds and tools close it only when
      // the farm reports success, so the user can choose again after a refusal.
      close = true;
      break;
    }
    case FarmSeedType::kSeeds: close = farm && farm->seed(data->item_id); break;
    case FarmSeedType::kTools: close = farm && farm->grow_fast(data->item_id); break;
    default: break;
  }
  if (close && grid) grid->close();
}

void MySeedGrid::Awake() { ClaimSingleInstance(Instance, this); }

void MySeedGrid::OnDestroy() {
  // The handle is cleared only by the grid it refers to, so destroying another grid leaves it in
  // place.
  if (Instance.get() == this) Instance.reset();
}

void MySeedGrid::clearCells() {
  for (auto it = _itemList.rbegin(); it != _itemList.rend(); ++it)
    if (MySeedItem* cell = it->get()) engine::GameObject::Destroy(&cell->gameObject());
  _itemList.clear();
}

void MySeedGrid::ShowItems(int32_t category_id) {
  curr_category_id = category_id;
  const bool tools = category_id == FarmSeedType::kTools || category_id == FarmSeedType::kFertiliser;
  const bool seeds = category_id == FarmSeedType::kSeeds;
  // Any other category leaves the titles as they are but still loads its list.
  if (tools || seeds) {
    setShown(fertilizer_title, tools);
    setShown(seed_title, seeds);
  }
  clearCells();
  // A refused list has been toasted; the picker then shows it has nothing.
  currentList = FarmDataManager::getDepository(std::to_string(category_id)).value_or(std::vector<ProdutItemPtr>{});
  _itemTotalCount = static_cast<int>(currentList.size());
  if (currentList.empty()) {
    setShown(noListPanel, true);
    if (tools || seeds) {
      setShown(fertilizer_Text, tools);
      setShown(seed_Text, seeds);
    }
    setShown(listPanel, false);
    return;
  }
  setShown(noListPanel, false);
  setShown(listPanel, true);
  engine::GameObject* parent = content.get();
  if (!parent) return;
  for (size_t i = 0; i < currentList.size(); ++i) {
    engine::GameObject* go = ui::Prefabs::Instantiate(itemPrefab, parent);
    if (!go) continue;
    go->setLayer(parent->layer());
    auto* cell = go->GetComponent<MySeedItem>();
    if (!cell) continue;
    cell->SetItem(currentList[i]);
    cell->_scroller = this;
    cell->_index = static_cast<int32_t>(i);
    _itemList.push_back(cell);
  }
  // The width counts the cells really created, not the records. Eight cells give 8 * 207 + 7 =
  // 1663, and the content's centre moves to 1663 / 2 - 250 = 581.5. Shorter strips leave the
  // content's size and position untouched.
  if (static_cast<int>(_itemList.size()) >= kStripCells) {
    auto& rect = ui::RectTransform::Of(*parent);
    const float width = static_cast<float>(_itemList.size()) * kCellStride + 7;
    rect.setSizeDelta({width, 200});
    parent->transform().setLocalPosition({width / 2 - 250, 6, 0});
  }
}

void MySeedGrid::gotoShop() {
  if (FarmShopOpener* opener = FarmShopOpener::Instance.get()) opener->open();
}

void MySeedGrid::close() {
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
  if (FarmManager* farm = FarmManager::Instance.get()) farm->deselectLand();
}

}  // namespace lumivale::InventorySystem
