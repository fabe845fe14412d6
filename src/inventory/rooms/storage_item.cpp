#include "inventory/rooms/storage_item.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "inventory/bag/item.h"
#include "inventory/rooms/storage_bag_item_grid.h"
#include "inventory/rooms/storage_inv_item_grid.h"
#include "inventory/rooms/storage_opener.h"
#include "inventory/rooms/storage_tool_tip_setting.h"

namespace lumivale::InventorySystem {
namespace {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

// The reply's "error" text, or nothing when it has none.
std::optional<std::string> refusal(const Json& reply) {
  if (!reply.is_object() || !reply.contains("error")) return std::nullopt;
  const Json& e = reply["error"];
  return e.is_string() ? e.get<std::string>() : e.dump();
}

}  // namespace

void StorageItem::Awake() {
  if (!image.get()) image = gameObject().GetComponent<ui::Image>();
}

void StorageItem::RemapReferences(const engine::CloneMap& map) {
  ItemBase::RemapReferences(map);
  map.remapInPlace(imgItem);
  map.remapInPlace(image);
  map.remapInPlace(sumText);
  map.remapInPlace(nameText);
}

int32_t StorageItem::FixedGridIndex() const { return Item::PageIndexOf(gridIndex); }

void StorageItem::showCount(int32_t amount) {
  if (ui::Text* t = sumText.get()) t->setText(amount > 1 ? std::to_string(amount) : std::string());
}

void StorageItem::SetItem(const ProdutItemPtr& it) {
  if (!it) return;
  ItemData entry = BuildItemData(it);
  entry.repeatable = false;
  entry.maxSum = 1;
  entry.picName = "handWeapon_GoldSword";
  ItemBase::SetItem(entry);
  itemid = it->item_id;
  itemData = entry;
  displayData = entry.tooltip;
  showCount(it->amount);
  if (ui::Text* t = nameText.get()) t->setText(it->name);
  StopAllCoroutines();
  StartCoroutine(setImage(it));
}

void StorageItem::SetItemData(const ItemData& entry) {
  ItemBase::SetItem(entry);
  itemid = entry.id;
  itemData = entry;
  displayData = entry.tooltip;
  showCount(entry.proItem ? entry.proItem->amount : entry.num);
  StopAllCoroutines();
  if (entry.proItem) StartCoroutine(setImage(entry.proItem));
}

void StorageItem::Clear() {
  ItemBase::Clear();
  StopAllCoroutines();
  sum = 0;
  sprite.reset();
  if (ui::Image* i = image.get()) i->sprite.reset();
  showCount(0);
}

void StorageItem::SetNull() {
  ItemBase::Clear();
  StopAllCoroutines();
  itemid = -1;
  gridIndex = -1;
  itemData = ItemData{};
  displayData.Clear();
  showCount(0);
  sprite = Item::LookSprite(kEmptySprite);
  if (ui::Image* i = image.get()) i->sprite = sprite;
}

engine::Task StorageItem::setImage(ProdutItemPtr it) {
  ProdutItem* record = it.get();
  co_await engine::until([record] { return record->sp != nullptr; });
  sprite = record->sp;
  if (ui::Image* i = image.get()) i->sprite = sprite;
}

void StorageItem::OnPointerClick(ui::PointerEventData&) {
  if (IsNull()) return;
  if (itemNum == 0) putIn();
  else if (itemNum == 1) showTakeOut();
}

void StorageItem::putIn() {
  StorageBagItemGrid* locker = StorageBagItemGrid::Instance.get();
  if (locker && locker->CurrentItemDataSum() >= kCapacity) {
    toast(kFull);
    return;
  }
  const int32_t lockerId = StorageOpener::Instance.get() ? StorageOpener::Instance->getStorageId() : 0;
  const ItemData entry = itemData;
  try {
    auto response = HttpHelper::CreatePostHttpResponse(
        "/invoke/item/status_update2", {{"Token", BaseData::uuid}, {"status_13_" + std::to_string(lockerId), entry.id}}, 5);
    if (auto reason = refusal(HttpHelper::GetJsonDataFromResponse(response))) {
      toast(std::string(kPutInFailed) + *reason);
      return;
    }
  } catch (const HttpHelper::Failure& e) {
    Log4U::LogError("status_update2 (into the locker):", e.what());
    toast(std::string(kPutInFailed) + e.what());
    return;
  }
  Log4U::LogInfo("locker", lockerId, ": item", entry.id, "put in");
  // This row may go with the bag list's change: nothing of it is read after.
  if ((locker = StorageBagItemGrid::Instance.get())) {
    locker->AddItem(entry);
    locker->Refresh();
  }
  if (StorageInvItemGrid* bag = StorageInvItemGrid::Instance.get()) bag->removeItem(entry.id);
}

void StorageItem::showTakeOut() {
  if (StorageToolTipSetting* other = StorageToolTipSetting::Instance.get()) other->Hide();
  if (StorageToolTipSetting1* tip = StorageToolTipSetting1::Instance.get()) {
    tip->SetToolTip(displayData, itemData);
    tip->Show({0, 0});
  }
}

}  // namespace lumivale::InventorySystem
