/*
 * Runs the two lists of clothes on the mannequin panels and opens the tooltip of a tapped cell.
 * The owner's list is loaded by a coroutine: the reply's entries become records in currentList,
 * and madeRow fills the rows made for them. The cells of the mannequin's items get their entries
 * from the opener and the editor through AddItem. Which tooltip a tap opens depends on the cell's
 * itemNum.
 */
#include "trade/mannequins/model_item_lists.h"

#include "core/dialogs/single_instance.h"
#include "core/records/item_entry_reader.h"
#include "core/state/base_data.h"
#include "inventory/bag/inventory_manager.h"
#include "inventory/bag/item.h"
#include "trade/mannequins/model_tool_tip_setting.h"
#include "trade/trade_requests.h"

namespace lumivale::InventorySystem {

namespace {

// Shows `shown` at the tap, at the cell's corner, and hides `other`.
template <class Shown, class Other>
void showTooltip(ModelSellItem& cell, glm::vec2 screen) {
  // The other tooltip is hidden first, even when the wanted one is absent, so the two don't stand
  // open together.
  if (Other* other = Other::Instance.get()) other->Hide();
  Shown* tip = Shown::Instance.get();
  if (!tip) return;
  if (!cell.canvas.get()) cell.canvas = tip->canvas;
  glm::vec2 local{0, 0};
  if (ui::RectTransform* rect = cell.canvas.get()) rect->ScreenPointToLocalPoint(screen, cell.uiCamera.get(), local);
  // The content goes in before the position is worked out, because the position depends on the
  // tooltip's size.
  tip->SetToolTip(cell.displayData, cell.itemData);
  tip->Show(InventoryManager::GetPositionByRoughEdge(local, tip->size(), cell.showPosition));
}

}  // namespace

void ModelSellItem::SetItem(const ProdutItemPtr& it) {
  if (!it) return;
  ItemData entry = BuildSaleItemData(it);
  entry.maxSum = 1;
  entry.tooltip.make_date = it->make_date;
  // A gold price of 5 and a copper price of 20 read "5金 20铜".
  entry.tooltip.price = std::to_string(it->gold) + "金 " + std::to_string(it->money) + "铜";
  showRow(entry, it);
}

void ModelSellItem::OnPointerClick(ui::PointerEventData& eventData) {
  if (IsNull()) return;
  if (!uiCamera.get())
    if (engine::GameObject* cam = engine::GameObject::Find(Item::kUiCameraObject)) uiCamera = cam->GetComponent<engine::Camera>();
  if (itemNum == kOnModel) showTooltip<ModelToolTipSetting1, ModelToolTipSetting>(*this, eventData.position);
  else if (itemNum == kOwnItem) showTooltip<ModelToolTipSetting, ModelToolTipSetting1>(*this, eventData.position);
}

CanSellItemGrid::CanSellItemGrid() {
  itemShowCount = 100;
  rowLimit = itemShowCount;
}

void CanSellItemGrid::Awake() { ClaimSingleInstance(Instance, this); }

void CanSellItemGrid::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void CanSellItemGrid::Start() {
  // A duplicate that did not get registered sends no request.
  if (Instance.get() == this) ShowItems();
}

void CanSellItemGrid::ShowItems() {
  // A load still under way would add its items to the list just emptied, so it is stopped first.
  StopAllCoroutines();
  clearItem();
  StartCoroutine(LoadItems(2));
}

engine::Task CanSellItemGrid::LoadItems(int32_t status) {
  std::optional<Json> reply;
  WebForm form{{"Token", BaseData::uuid}, {"status", status}};
  co_await PostInBackground(*this, "/invoke/item/find_diy_items", std::move(form), &reply);
  // Without a reply the list stays empty, as ShowItems left it.
  if (!reply) co_return;
  const auto list = reply->find("item_list");
  if (list != reply->end() && list->is_array())
    ItemEntryReader::forEachEntry(*list, "find_diy_items", [&](const BodyValue& entry) {
      ProdutItemPtr item = ItemEntryReader::readBagItem(entry);
      // The pictures load alongside, so the rows don't wait for them.
      StartCoroutine(item->loadSprite());
      currentList.push_back(std::move(item));
    });
  ItemTotalCount(static_cast<int32_t>(currentList.size()));
  OnValueChanged();
}

void CanSellItemGrid::madeRow(ModelSellItem& row, const ProdutItemPtr& item) {
  row._scroller = this;
  row.showPosition = cornerOf(row._index);
  row.SetItem(item);
}

void CanSellItemGrid::removeItem(const ProdutItemPtr& proItem) {
  if (!proItem) return;
  if (!ItemRowList::removeItem(proItem->item_id)) {
    // No row of it (beyond the rows made): the record goes all the same.
    std::erase_if(currentList, [&](const ProdutItemPtr& p) { return p && p->item_id == proItem->item_id; });
    ItemTotalCount(static_cast<int32_t>(currentList.size()));
  }
}

// The corner follows from the index: a row that moves from 4 to 3 changes from RightBottom to
// LeftBottom.
void CanSellItemGrid::refreshItemPos() {
  for (auto& ref : _itemList)
    if (ModelSellItem* row = ref.get()) row->showPosition = cornerOf(row->_index);
}

void OnModelItemGrid::Awake() {
  maxShowSum = static_cast<int32_t>(kCells);
  ClaimSingleInstance(Instance, this);
}

void OnModelItemGrid::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void OnModelItemGrid::Start() {
  if (Instance.get() == this) ShowItems(page);
}

// The cell is emptied by its itemid, then RemoveItem drops the entry itself, also when no cell
// shows it.
void OnModelItemGrid::RemoveGridItem(int32_t dataId) {
  for (auto& ref : itemList)
    if (ModelSellItem* cell = ref.get(); cell && cell->itemid == dataId) {
      cell->SetNull();
      break;
    }
  RemoveItem(dataId);
}

}  // namespace lumivale::InventorySystem
