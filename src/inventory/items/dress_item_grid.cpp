#include "inventory/items/dress_item_grid.h"

#include <algorithm>

#include "core/dialogs/single_instance.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "inventory/bag/bag_slots.h"
#include "inventory/bag/inventory_manager.h"
#include "inventory/bag/item.h"

namespace lumivale::InventorySystem {

void DressItem::Awake() {
  if (!image.get()) image = gameObject().GetComponent<ui::Image>();
}

void DressItem::showSprite(std::shared_ptr<ui::Sprite> s) {
  sprite = std::move(s);
  if (ui::Image* img = image.get()) {
    img->sprite = sprite;
    img->setEnabled(sprite != nullptr);
  }
}

void DressItem::SetItem(const ItemData& data) {
  ItemBase::SetItem(data);
  proItem = data.proItem;
  showSprite(data.sprite);
  // A picture still downloading when the entry was built arrives here, as in the bag's cells.
  StopAllCoroutines();
  if (!data.sprite && data.proItem) StartCoroutine(pictureTask(data.proItem));
  if (ui::Text* t = sumText.get()) {
    t->setText(data.repeatable ? std::to_string(data.num) : std::string());
    t->gameObject().SetActive(data.repeatable);
    AddSum(data.num);
  }
  if (DressToolTip* tip = tooltip.get()) {
    tip->displayData = data.tooltip;
    tip->itemData = data;
  }
}

engine::Task DressItem::pictureTask(ProdutItemPtr record) {
  if (!record->sp) co_await record->loadSprite();
  if (record->sp && proItem == record) showSprite(record->sp);
}

void DressItem::Clear() {
  ItemBase::Clear();
  StopAllCoroutines();
  sum = 0;
  showSprite(nullptr);
  if (ui::Text* t = sumText.get()) t->gameObject().SetActive(false);
  if (DressToolTip* tip = tooltip.get()) tip->displayData.Clear();
}

void DressItem::SetNull() {
  ItemBase::Clear();
  gridIndex = -1;
  showSprite(Item::LookSprite(Item::kEmptyLook));
}

ItemData DressItem::ToItemData() const {
  ItemData d = ItemBase::ToItemData();
  d.num = sum;
  if (DressToolTip* tip = tooltip.get()) d.tooltip = tip->displayData;
  d.picName = Item::PictureName(sprite);
  d.sprite = sprite;
  d.proItem = proItem;
  return d;
}

void DressItem::ChangeSum(int32_t num) {
  sum = std::clamp(num, 1, std::max(maxSum, 1));
  if (ui::Text* t = sumText.get()) t->setText(std::to_string(sum));
}

void DressItem::Use() { engine::Debug::Log(name + "is this work?"); }

void DressItem::OnPointerClick(ui::PointerEventData& eventData) {
  DressToolTip* tip = tooltip.get();
  if (IsNull() || !tip) return;
  if (!uiCamera.get())
    if (engine::GameObject* cam = engine::GameObject::Find(Item::kUiCameraObject)) uiCamera = cam->GetComponent<engine::Camera>();
  glm::vec2 local{0, 0};
  if (ui::RectTransform* rect = tip->canvas.get()) rect->ScreenPointToLocalPoint(eventData.position, uiCamera.get(), local);
  DressToolTipSetting* panel = DressToolTipSetting::Instance.get();
  if (!panel) return;
  const glm::vec2 at = InventoryManager::GetPositionByRoughEdge(local, panel->size(), tip->showPosition);
  panel->SetToolTip(tip->displayData, tip->itemData);
  panel->Show(at);
}

void DressItemGrid::Awake() { ClaimSingleInstance(Instance, this); }
void DressItemGrid::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

ItemData DressItemGrid::AddItem(const ItemData& data) {
  ItemData rest = data;
  int32_t count = data.num;
  if (ItemData* stored = allItemData.get(data.id)) {
    if (stored->num < stored->maxSum) {
      const int32_t total = stored->num + count;
      if (total > stored->maxSum) {
        count = total - stored->maxSum;
        stored->num = stored->maxSum;
      } else {
        stored->num = total;
        count = 0;
      }
    }
  } else if (count > 0) {
    ItemData entry = data;
    entry.num = std::min(count, data.maxSum);
    count -= entry.num;
    allItemData.add(entry.id, entry);
  }
  rest.num = count;
  return rest;
}

int32_t DressItemGrid::GetPageSum() const {
  const int32_t n = static_cast<int32_t>(allItemData.size());
  return std::max(1, maxShowSum > 0 ? (n + maxShowSum - 1) / maxShowSum : 1);
}

void DressItemGrid::NextPage() {
  const int32_t next = std::clamp(page + 1, 1, GetPageSum());
  if (next != page) ShowItems(next);
}

void DressItemGrid::PrevPage() {
  const int32_t prev = std::clamp(page - 1, 1, GetPageSum());
  if (prev != page) ShowItems(prev);
}

void DressItemGrid::ShowItems(int32_t p) {
  page = p;
  ClearPanle();
  const size_t first = static_cast<size_t>(std::max(0, (page - 1) * maxShowSum));
  size_t cell = 0;
  for (size_t i = first; i < allItemData.size() && cell < static_cast<size_t>(maxShowSum); ++i, ++cell)
    if (cell < itemList.size())
      if (DressItem* c = itemList[cell].get()) {
        c->SetItem(allItemData.at(i).second);
        c->gridIndex = static_cast<int32_t>(i);
      }
  for (; cell < itemList.size(); ++cell)
    if (DressItem* c = itemList[cell].get()) c->SetNull();
}

bool DressItemGrid::RemoveItem(const ItemData& data) {
  const bool removed = allItemData.remove(data.id);
  ShowItems(page);
  return removed;
}

bool DressItemGrid::RemoveItem(int32_t dataId, int32_t num) { return allItemData.removeCount(dataId, num); }

void DressItemGrid::ClearPanle() {
  for (auto& c : itemList)
    if (DressItem* cell = c.get()) cell->Clear();
}

void DressToolTipSetting::Awake() {
  ClaimSingleInstance(Instance, this);
}

void DressToolTipSetting::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void DressToolTipSetting::SetToolTip(const TooltipData& data, const ItemData& entry) {
  putText(title, data.name);
  putText(type, data.type);
  setDesign(data);
  putText(timeout, data.timeout);
  putText(price, data.price);
  putText(level, data.grade);
  putText(property, data.property);
  putText(describe, data.introduction);
  itemData = entry;
}

void DressToolTipSetting::delete_() { engine::Debug::LogWarning("delete"); }
void DressToolTipSetting::split() { engine::Debug::LogWarning("split"); }

}  // namespace lumivale::InventorySystem
