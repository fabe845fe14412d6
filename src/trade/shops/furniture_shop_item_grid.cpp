/*
 * Supplies the furniture part of the shared shop list: which request a tab makes, how its reply
 * becomes records, and how a cell is made. The furniture type's number is at once the tab, the
 * cache key and the sort_id sent to the server. Start and ShowItems both go through leaveShown and
 * showShown, and the base class decides whether to draw kept goods or ask for them.
 */
#include "trade/shops/furniture_shop_item_grid.h"

#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "inventory/items/count_dialog.h"
#include "scene/panels/action_cell.h"
#include "scene/walking/player_controler.h"
#include "trade/shops/furniture_shop_item.h"
#include "trade/shops/shop_openers.h"
#include "ui/prefabs.h"

namespace lumivale::InventorySystem {

namespace {

engine::Task furniturePicture(const GoodsItemData& r, std::shared_ptr<engine::Texture2D>* out) {
  return loadFurniturePicture(r.goods_id, out);
}

}  // namespace

// A grid that fails the claim gets no makeCell.
void FurnitureShopItemGrid::Awake() {
  if (!ClaimSingleInstance(Instance, this)) return;
  list.makeCell = [this](int index) { return makeCell(index); };
}

void FurnitureShopItemGrid::Start() {
  // The template sets the scroll view after the grid is made.
  wire();
  leaveShown();
  showShown();
  markTabs();
}

void FurnitureShopItemGrid::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

std::optional<GoodsGridBase::ListRequest> FurnitureShopItemGrid::listRequest(int key) const {
  if (!isType(key)) return std::nullopt;
  return ListRequest{"/invoke/flea_market/good_list", {{"Token", BaseData::uuid}, {"sort_id", key}}};
}

// No list and an empty list differ: without an items array nothing is filed and the drawn list
// stays, while an empty array files 0 records. Such a tab still holds no goods, so choosing it
// again sends a new request.
std::optional<size_t> FurnitureShopItemGrid::fileReply(int key, const Json& reply) {
  auto goods = reply.find("items");
  if (goods == reply.end() || !goods->is_array()) return std::nullopt;
  Records records;
  for (const Json& e : *goods) {
    if (!e.is_object()) continue;
    auto r = std::make_shared<GoodsItemData>();
    r->goods_id = replyInt(e, "id");
    r->goodsName = replyText(e, "name");
    r->category_id = replyInt(e, "category_id");
    r->sp_id = replyText(e, "sp_id");
    r->money = replyInt(e, "money");
    r->gold = replyInt(e, "gold");
    r->description = replyText(e, "description");
    records.push_back(std::move(r));
  }
  file(key, records);
  return records.size();
}

engine::GameObject* FurnitureShopItemGrid::makeCell(int index) {
  FurnitureShopItem* cell = newCell<FurnitureShopItem>(index, kCell, &furniturePicture);
  if (!cell) return nullptr;
  cell->_scroller = this;
  return &cell->gameObject();
}

// currentType must change between the two calls, since showShown reads it through shownKey.
void FurnitureShopItemGrid::ShowItems(int goodType) {
  if (!isType(goodType)) {
    Log4U::LogWarning("FurnitureShopItemGrid: no furniture type ", goodType);
    return;
  }
  leaveShown();
  currentType = static_cast<FurnitureType>(goodType);
  showShown();
  markTabs();
}

void FurnitureShopItemGrid::markTabs() {
  for (auto& [type, mark] : tabMarks)
    if (engine::GameObject* m = mark.get()) m->SetActive(type == static_cast<int>(currentType));
}

void FurnitureShopItemGrid::close() {
  closeDialog(gameObject());
  // Opening hid the joystick and the host's room interface; the room gets them back.
  if (FurnitureShopOpener* opener = FurnitureShopOpener::Instance.get())
    if (auto* ui = opener->gameObject().GetComponent<UIShowController>()) ui->showMicOrNot(0);
  SelfPlayerController::enablePlayer();
}

}  // namespace lumivale::InventorySystem
