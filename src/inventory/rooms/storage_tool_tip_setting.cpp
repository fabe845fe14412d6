/*
 * Fills the locker's tooltips and takes an item out of the locker. SetToolTip stores a copy of the
 * slot's entry, which takeOff reads later, so it has to run before the take-out button is used.
 * takeOff asks the server first and moves the entry from the locker grid to the bag list only if
 * that succeeds; otherwise both lists stay as they are and a toast reports it.
 */
#include "inventory/rooms/storage_tool_tip_setting.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "inventory/rooms/storage_bag_item_grid.h"
#include "inventory/rooms/storage_inv_item_grid.h"

namespace lumivale::InventorySystem {
namespace {

void fillTexts(ItemTooltipPanel& panel, const TooltipData& data) {
  putText(panel.title, data.name);
  putText(panel.type, data.type);
  putText(panel.price, data.price);
  putText(panel.property, data.property);
  putText(panel.describe, data.introduction);
}

}  // namespace

void StorageToolTipSetting::Awake() { ClaimSingleInstance(Instance, this); }

void StorageToolTipSetting::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void StorageToolTipSetting::SetToolTip(const TooltipData& data, const ItemData& entry) {
  fillTexts(*this, data);
  setDesign(data);
  itemData = entry;
}

void StorageToolTipSetting1::Awake() { ClaimSingleInstance(Instance, this); }

void StorageToolTipSetting1::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void StorageToolTipSetting1::SetToolTip(const TooltipData& data, const ItemData& entry) {
  fillTexts(*this, data);
  setDesign(data);
  // An empty date skips dayOf and still writes the line, so the date of an earlier item does not
  // stay visible.
  putText(makeDate, data.make_date.empty() ? std::string() : dayOf(data.make_date));
  itemData = entry;
}

void StorageToolTipSetting1::Show(glm::vec2) {
  engine::GameObject* panel = toolTip.get();
  if (!panel) return;
  panel->SetActive(true);
  // Moves the outer object, since the panel is its child and comes forward with it.
  gameObject().SetAsLastSibling();
}

void StorageToolTipSetting1::takeOff() {
  const ItemData entry = itemData;
  bool refused = false;
  try {
    // Unlike putting in, this names no locker: the item's id is enough to send it back to the bag.
    auto response = HttpHelper::CreatePostHttpResponse("/invoke/item/status_update2",
                                                       {{"Token", BaseData::uuid}, {"status_2", entry.id}}, 5);
    const Json reply = HttpHelper::GetJsonDataFromResponse(response);
    // Only an object with an "error" key counts as a refusal; other replies pass as accepted.
    refused = reply.is_object() && reply.contains("error");
  } catch (const HttpHelper::Failure& e) {
    Log4U::LogError("status_update2 (out of the locker):", e.what());
    refused = true;
  }
  if (refused) {
    ResultTips::ShowToastUI(kTakeOffFailed, nullptr, RichText::HexColor::White);
  } else {
    Log4U::LogInfo("locker: item", entry.id, "taken out");
    if (StorageInvItemGrid* bag = StorageInvItemGrid::Instance.get()) bag->addItem(entry.proItem);
    if (StorageBagItemGrid* locker = StorageBagItemGrid::Instance.get()) {
      locker->RemoveItem(entry.id);
      locker->Refresh();
      // Reached only on success, so after a refusal this tooltip keeps its entry and the button
      // can be tried again.
      Hide();
    }
  }
  if (StorageToolTipSetting* other = StorageToolTipSetting::Instance.get()) other->Hide();
}

}  // namespace lumivale::InventorySystem
