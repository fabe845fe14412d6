/*
 * Carries out a tap on a cell of the locker panel. A bag row sends its item to the server at once,
 * while a locker slot only hands its data to the take-out tooltip, whose own button does the move.
 * Putting in changes the two lists only after a reply without an error, so a refusal leaves both
 * sides as they were.
 */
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
  // A string is returned as it stands, without JSON quotes; other values are dumped, so an error
  // of 7 gives the text 7.
  if (!reply.is_object() || !reply.contains("error")) return std::nullopt;
  const Json& e = reply["error"];
  return e.is_string() ? e.get<std::string>() : e.dump();
}

}  // namespace

void StorageItem::SetItem(const ProdutItemPtr& it) {
  if (!it) return;
  ItemData entry = BuildItemData(it);
  entry.repeatable = false;
  entry.maxSum = 1;
  entry.picName = "handWeapon_GoldSword";
  showRow(entry, it);
}

void StorageItem::OnPointerClick(ui::PointerEventData&) {
  if (IsNull()) return;
  if (itemNum == 0) putIn();
  else if (itemNum == 1) showTakeOut();
}

void StorageItem::putIn() {
  StorageBagItemGrid* locker = StorageBagItemGrid::Instance.get();
  // At a count of 49 the tap still goes through; at 50 it ends with the toast, before a request is
  // sent.
  if (locker && locker->CurrentItemDataSum() >= kCapacity) {
    toast(kFull);
    return;
  }
  const int32_t lockerId = StorageOpener::Instance.get() ? StorageOpener::Instance->getStorageId() : 0;
  const ItemData entry = itemData;
  try {
    // The field's name carries the target: for locker 7 it is status_13_7, with the item's id as
    // its value.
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
