/*
 * Runs the storehouse: it loads the user's fruit, shows the marked stack and sells either that
 * stack or, after a confirmation, everything. Both ways end in sellFruit, which posts the item ids
 * and reports whether the sale went through; only then is the list reloaded. FarmSellAllGrid holds
 * no items itself and takes them from the open FarmStoreGrid when the user agrees.
 */
#include "farm/land/farm_store_grid.h"

#include <exception>

#include "core/bus/body_reader.h"
#include "core/dialogs/popup.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "farm/land/farm_data_manager.h"
#include "farm/land/farm_seed_type.h"
#include "farm/land/farm_shop_grid.h"
#include "scene/menus/room_view.h"

namespace lumivale::InventorySystem {
namespace {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

void setText(const engine::Ref<ui::Text>& ref, const std::string& text) {
  if (ui::Text* t = ref.get()) t->setText(text);
}

// A proceeds member as the reply gives it; a sale reply without it sold for nothing of that coin.
std::string proceeds(const Json& reply, const char* key) {
  auto it = reply.find(key);
  if (it == reply.end() || it->is_null()) return "0";
  // A string is taken as it is because dump would add quotes: the string 12 would come out as "12"
  // with its marks. Numbers go through dump.
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

void FarmStoreItem::SetItem(const ProdutItemPtr& item) {
  data = item;
  if (!item) return;
  sprite = FarmCellLook::show(item->name, item->sp_id, name_text, fruitImg);
  FarmCellLook::showAmount(item->amount, num_text);
  FarmCellLook::joinParentGroup(gameObject());
}

void FarmStoreGrid::Start() {
  setUpScroll();
  ShowItems();
  if (engine::GameObject* p = selectInfo_Panel.get()) p->SetActive(false);
}

void FarmStoreGrid::ShowItems() {
  ClearCurrentItem();
  // The chosen stack may have been sold or changed since the last load, so it must not outlive the
  // old list.
  ClearSelection();
  auto list = FarmDataManager::getDepository(std::to_string(FarmSeedType::kFruit));
  // An absent list and an empty one both end up as an empty currentList; this flag is what lets
  // sellAll tell them apart.
  listLoaded_ = list.has_value();
  currentList = list ? std::move(*list) : std::vector<ProdutItemPtr>{};
  _itemTotalCount = static_cast<int>(currentList.size());
  UpdateContentSize();
  OnValueChanged({0, 0});
}

void FarmStoreGrid::fillCell(engine::GameObject& cell, int index) {
  auto* item = cell.GetComponent<FarmStoreItem>();
  if (!item) return;
  item->SetItem(currentList[static_cast<size_t>(index)]);
  item->_scroller = this;
  item->_index = index;
}

void FarmStoreGrid::setSelectInfo(const ProdutItemPtr& data) {
  if (!data) return;
  selectData = data;
  if (engine::GameObject* p = selectInfo_Panel.get()) p->SetActive(true);
  setText(name_txt, data->name);
  if (auto label = FarmShopGrid::typeLabel(data->category_id)) setText(type_txt, *label);
  setText(money_txt, std::to_string(data->money));
}

void FarmStoreGrid::ClearSelection() {
  selectData.reset();
  if (engine::GameObject* p = selectInfo_Panel.get()) p->SetActive(false);
}

// Static, so the confirmation can sell without a grid. False covers an error reply, a reply that
// is no object and any standard exception; the callers then leave the list as it was.
bool FarmStoreGrid::sellFruit(const std::string& itemIds) {
  try {
    const Json reply = HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(
        "/invoke/farm/farm_sell_fruit", {{"Token", BaseData::uuid}, {"item_ids", itemIds}}, 5));
    if (HttpHelper::ShowReplyError(reply)) return false;
    if (!reply.is_object()) {
      Log4U::LogError("farm_sell_fruit: the reply is no object");
      return false;
    }
    toast("售出成功，共获得" + proceeds(reply, "gold") + "金" + proceeds(reply, "money") + "铜");
    return true;
  } catch (const std::exception& e) {
    Log4U::LogError("farm_sell_fruit: ", e.what());
    return false;
  }
}

void FarmStoreGrid::sell() {
  if (!selectData) {
    toast(kNoneChosen);
    return;
  }
  // After a failed sale the selection stays, so the user can try again without marking the stack
  // anew.
  if (!sellFruit(std::to_string(selectData->item_id))) return;
  ShowItems();
}

void FarmStoreGrid::sellAll() {
  // A list that did not come is asked for again rather than taken for an empty storehouse.
  if (!listLoaded_) ShowItems();
  // The reload above is tried once per tap; if it fails too, nothing opens and no message claims
  // the storehouse is empty.
  if (!listLoaded_) return;
  if (currentList.empty()) {
    toast(kNothingToSell);
    return;
  }
  OpenPanelPopup(gameObject(), kSellAllPanel);
}

void FarmSellAllGrid::Awake() { ClaimSingleInstance(Instance, this); }

void FarmSellAllGrid::OnDestroy() {
  // A newer confirmation may already have claimed Instance; the old one must not clear it.
  if (Instance.get() == this) Instance.reset();
}

void FarmSellAllGrid::close() {
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
}

// Joins the ids of the list as it stands at the tap, skipping null entries: items 12, null and 15
// give "12,15". No grid and an empty list both leave the ids empty and get the same toast. The
// panel closes whatever the outcome.
void FarmSellAllGrid::agree() {
  FarmStoreGrid* store = FarmStoreGrid::Instance.get();
  std::string ids;
  if (store)
    for (const ProdutItemPtr& item : store->currentList) {
      if (!item) continue;
      // Testing the string and not the position keeps a skipped first entry from leaving a leading
      // comma.
      if (!ids.empty()) ids += ",";
      ids += std::to_string(item->item_id);
    }
  if (ids.empty()) {
    toast(FarmStoreGrid::kNothingToSell);
  } else if (FarmStoreGrid::sellFruit(ids) && store) {
    store->ShowItems();
  }
  close();
}

void FarmSellAllGrid::reject() { close(); }

}  // namespace lumivale::InventorySystem
