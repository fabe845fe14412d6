/*
 * Decides what the controls of the mannequin tooltips do with the item they show. Each tooltip
 * keeps the entry passed to SetToolTip in itemData, and later control actions read it from there,
 * so SetToolTip has to come first. Dressing checks the sex, then the kind, then the free cells,
 * and hands over to the price dialog or to a question. Taking off and buying both end by removing
 * the entry from the mannequin's grid and its JSON text from the open editor or view.
 */
#include "trade/mannequins/model_tool_tip_setting.h"

#include "core/bus/e_model_message.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/dialogs/tips_opener.h"
#include "core/state/base_data.h"
#include "core/web/http_tool.h"
#include "platform/json_body.h"
#include "trade/mannequins/model_buy_setting.h"
#include "trade/mannequins/model_item_lists.h"
#include "trade/mannequins/model_setting.h"
#include "trade/trade_requests.h"

namespace lumivale::InventorySystem {

namespace {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

// Without an open grid the mannequin counts as empty.
size_t itemsOnModel() {
  const OnModelItemGrid* grid = OnModelItemGrid::Instance.get();
  return grid ? grid->CurrentItemDataSum() : 0;
}

}  // namespace

void ModelToolTipSetting::Awake() { ClaimSingleInstance(Instance, this); }

void ModelToolTipSetting::OnDestroy() {
  // Clears the shared instance only if it is still this one, so a late destroy cannot drop a
  // successor's registration.
  if (Instance.get() == this) Instance.reset();
}

void ModelToolTipSetting::SetToolTip(const TooltipData& data, const ItemData& entry) {
  fillTexts(data, true);
  itemData = entry;
  showPartsOrDescription(entry.proItem.get(), data);
}

void ModelToolTipSetting::dress() {
  ModelSetting* editor = ModelSetting::Instance.get();
  const ProdutItem* item = itemData.proItem.get();
  if (!editor || !item) return;
  // Only the pairs girl with 1 and boy with 2 pass; an item with another dress_sex is refused for
  // both figures.
  const bool fits = (editor->character == "girl" && item->dress_sex == 1) || (editor->character == "boy" && item->dress_sex == 2);
  if (!fits) {
    toast(kWrongSex);
    return;
  }
  const size_t count = itemsOnModel();
  if (item->category_id == 100) {
    // A suit needs a cell for each unit of its amount, a negative amount counting as 0. With 3
    // items on and an amount of 4, kCells must be at least 7.
    if (count + static_cast<size_t>(std::max(item->amount, 0)) < OnModelItemGrid::kCells + 1) {
      // The entry travels by value inside the std::any, so the answer works on this suit even if
      // the tooltip shows another by then. The receiver casts back to exactly ItemData.
      if (ResultTips* tips = TipsOpener::confirmDialog())
        tips->init(kUnpackSuit, EModelMessage::MD_QESTROY_CLOTH_PKG, std::any(itemData));
    } else {
      toast(kFull);
    }
    return;
  }
  // Both ends of the range count as garments. One garment takes one cell, so the last free cell
  // may still be filled.
  if (item->category_id >= 101 && item->category_id <= 110) {
    if (count + 1 < OnModelItemGrid::kCells + 1) editor->openPriceDialog(itemData);
    else toast(kFull);
    return;
  }
  toast(kNotClothes);
}

void ModelToolTipSetting1::Awake() { ClaimSingleInstance(Instance, this); }

void ModelToolTipSetting1::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void ModelToolTipSetting1::SetToolTip(const TooltipData& data, const ItemData& entry) {
  fillTexts(data, true);
  itemData = entry;
}

void ModelToolTipSetting1::Show(glm::vec2 screenPos) {
  SaleToolTip::Show(screenPos);
  if (engine::GameObject* panel = toolTip.get()) panel->SetAsLastSibling();
  if (ModelBuySetting* view = ModelBuySetting::Instance.get())
    if (engine::GameObject* button = btnBuy.get()) {
      // Any mode other than 1 or 2 leaves the button as it was.
      if (view->getMode() == 1) button->SetActive(true);
      else if (view->getMode() == 2) button->SetActive(false);
    }
}

void ModelToolTipSetting1::takeOff() {
  // A copy, so the later steps keep the same entry whatever the grid calls and Hide do to the
  // tooltip.
  const ItemData entry = itemData;
  if (CanSellItemGrid* own = CanSellItemGrid::Instance.get()) own->addItem(entry.proItem);
  if (OnModelItemGrid* grid = OnModelItemGrid::Instance.get()) {
    grid->RemoveItem(entry.id);
    grid->Refresh();
    Hide();
  }
  if (ModelSetting* editor = ModelSetting::Instance.get(); editor && entry.proItem)
    editor->DelElement(entry.proItem->toJson().dump());
}

void ModelToolTipSetting1::buy() {
  const ProdutItem* item = itemData.proItem.get();
  if (!item) return;
  ResultTips::ShowToastUINoDestrory(kBusy, ModelBuySetting::canvasTransform(), RichText::HexColor::White);
  engine::Ref<ModelToolTipSetting1> self = this;
  if (HttpTool* http = HttpTool::GetInstance())
    http->Post("/invoke/model/item_buy", {{"Token", BaseData::uuid}, {"item_id", item->item_id}, {"amount", item->amount}},
               [self](const std::optional<std::string>& reply) {
                 // The reply may come after the tooltip is gone; the busy toast, which does not
                 // close by itself, is then removed here.
                 if (ModelToolTipSetting1* tip = self.get()) tip->itemBuyCallBack(reply);
                 else ResultTips::DestroryGToast();
               });
}

void ModelToolTipSetting1::itemBuyCallBack(const std::optional<std::string>& text) {
  // Nothing leaves the grid unless the purchase went through.
  if (!FinishBusyPurchase(text)) return;
  const ItemData entry = itemData;
  if (OnModelItemGrid* grid = OnModelItemGrid::Instance.get()) {
    grid->RemoveGridItem(entry.id);
    Hide();
  }
  if (ModelBuySetting* view = ModelBuySetting::Instance.get(); view && entry.proItem)
    view->DelElement(entry.proItem->toJson().dump());
}

}  // namespace lumivale::InventorySystem
