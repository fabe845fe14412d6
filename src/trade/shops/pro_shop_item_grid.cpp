/*
 * Turns the chosen tab and sub-tab into one integer key, under which goods are requested and their
 * parsed records filed. Each switch keeps one order: leaveShown while the old tab is still
 * current, then the new tab, then showShown and markTabs. shownKey and listRequest both go through
 * rowOf, so a pair outside its table yields neither a key nor a request. Cells made for the list
 * point back to this grid for its discount.
 */
#include "trade/shops/pro_shop_item_grid.h"

#include <cstdlib>
#include <string>

#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "inventory/items/count_dialog.h"
#include "scene/panels/action_cell.h"
#include "scene/panels/action_panel_layout.h"
#include "scene/walking/player_controler.h"
#include "trade/shops/pro_shop_item.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"

namespace lumivale::InventorySystem {

namespace {

// Puts the tab in the tens and the sub-tab in the units, which listRequest splits again with / 10
// and % 10: with DressUp as 1, sub-tab 2 gives 12. A sub-tab of 10 or more would run into the next
// tab's keys. Outside DressUp the units stay 0, so a tab has one key whatever sub-tab was last
// chosen.
int keyOf(ProItemType type, DressUpType dressType) {
  return static_cast<int>(type) * 10 + (type == ProItemType::DressUp ? static_cast<int>(dressType) : 0);
}

// "discount" comes as a number or as its text.
std::optional<float> discountOf(const Json& value) {
  if (value.is_number()) return value.get<float>();
  if (!value.is_string()) return std::nullopt;
  const std::string text = value.get<std::string>();
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // strtof stops at the first character it cannot use, so the whole text must have been read:
  // "0.8" passes, "0.8x" and an empty text give nothing.
  if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
  return v;
}

engine::Task propPicture(const GoodsItemData& r, std::shared_ptr<engine::Texture2D>* out) {
  return loadItemKindPicture(r.sp_id, out);
}

}  // namespace

std::optional<ProShopItemGrid::TabRow> ProShopItemGrid::rowOf(ProItemType type, DressUpType dressType) {
  constexpr const char* kAll = "/invoke/itemshop/get_all_goods";
  switch (type) {
    case ProItemType::Groom: return TabRow{"/invoke/itemshop/get_new_goods", 0, std::nullopt};
    case ProItemType::GoodieBag: return TabRow{kAll, 2, 5};
    case ProItemType::Treasure: return TabRow{kAll, 4, 11};
    case ProItemType::DressUp:
      switch (dressType) {
        case DressUpType::Action: return TabRow{kAll, 1, 13};
        case DressUpType::Riding: return TabRow{kAll, 1, 14};
        // The server keeps no kind of its own for beauty props: they are asked as dress props.
        case DressUpType::Dress:
        case DressUpType::Prettify: return TabRow{kAll, 1, 3};
        case DressUpType::MakeUp: return TabRow{kAll, 1, 4};
      }
  }
  // Reached by values without a case, which listRequest can pass since it casts the parts of a key
  // unchecked.
  return std::nullopt;
}

void ProShopItemGrid::Awake() {
  if (!ClaimSingleInstance(Instance, this)) return;
  list.makeCell = [this](int index) { return makeCell(index); };
}

void ProShopItemGrid::Start() {
  // The template sets the scroll view after the grid is made.
  wire();
  // A tab set through setCurrentType before this point is the one loaded; that setter refreshes
  // nothing itself.
  leaveShown();
  showShown();
  markTabs();
}

void ProShopItemGrid::OnDestroy() {
  // Cleared only by its holder, so a second grid being destroyed leaves the first one reachable.
  if (Instance.get() == this) Instance = nullptr;
}

std::optional<int> ProShopItemGrid::shownKey() const {
  if (!rowOf(currentType, currentDUType)) return std::nullopt;
  return keyOf(currentType, currentDUType);
}

std::optional<GoodsGridBase::ListRequest> ProShopItemGrid::listRequest(int key) const {
  auto row = rowOf(static_cast<ProItemType>(key / 10), static_cast<DressUpType>(key % 10));
  if (!row) return std::nullopt;
  ListRequest r{row->path, {{"Token", BaseData::uuid}, {"sort_id", row->sortId}}};
  if (row->kindId) r.form.emplace_back("kind_id", *row->kindId);
  return r;
}

// Reads the discount before checking the list, so a reply without a list can still update it, and
// an unreadable discount keeps the last one. Returns nothing when "list" is no array, but 0 for an
// empty list, which is filed like any other. Entries that are no objects are skipped and not
// counted.
std::optional<size_t> ProShopItemGrid::fileReply(int key, const Json& reply) {
  if (auto it = reply.find("discount"); it != reply.end())
    if (auto d = discountOf(*it)) discount = *d;
  auto goods = reply.find("list");
  if (goods == reply.end() || !goods->is_array()) return std::nullopt;
  Records records;
  for (const Json& e : *goods) {
    if (!e.is_object()) continue;
    auto r = std::make_shared<GoodsItemData>();
    r->goods_id = replyInt(e, "goods_id");
    r->goodsName = replyText(e, "name");
    r->unit = replyText(e, "unit");
    r->sp_id = replyText(e, "sp_id");
    r->ogold = replyInt(e, "ogold");
    r->gold = replyInt(e, "gold");
    r->description = replyText(e, "description");
    r->batch = replyInt(e, "batch");
    records.push_back(std::move(r));
  }
  file(key, records);
  return records.size();
}

engine::GameObject* ProShopItemGrid::makeCell(int index) {
  ProShopItem* cell = newCell<ProShopItem>(index, kCell, &propPicture);
  if (!cell) return nullptr;
  // Lets buy read the discount at the moment of the tap, so one reported later also reaches cells
  // already made.
  cell->_scroller = this;
  return &cell->gameObject();
}

void ProShopItemGrid::ShowItems(int typeIndex) {
  if (typeIndex < 0 || typeIndex > static_cast<int>(ProItemType::Treasure)) {
    Log4U::LogWarning("ProShopItemGrid: no tab ", typeIndex);
    return;
  }
  const auto type = static_cast<ProItemType>(typeIndex);
  if (type == currentType) return;
  leaveShown();
  currentType = type;
  showShown();
  markTabs();
}

void ProShopItemGrid::ShowDressUpItems(int duType) {
  if (duType < 0 || duType > static_cast<int>(DressUpType::MakeUp)) {
    Log4U::LogWarning("ProShopItemGrid: no dress-up tab ", duType);
    return;
  }
  const auto type = static_cast<DressUpType>(duType);
  if (type == currentDUType) return;
  leaveShown();
  currentDUType = type;
  showShown();
  markTabs();
}

// Unlike the two index controls, runs the switch even for the pair already shown. Both values are
// set before showShown, so no half-changed pair is requested.
void ProShopItemGrid::ShowItems(ProItemType type, DressUpType dressType) {
  leaveShown();
  currentType = type;
  currentDUType = dressType;
  showShown();
  markTabs();
}

void ProShopItemGrid::markTabs() {
  for (auto& [tab, mark] : tabMarks)
    if (engine::GameObject* m = mark.get()) m->SetActive(tab == static_cast<int>(currentType));
  // The sub-tab choice survives a visit to another main tab, so its mark is kept up to date even
  // while the row is hidden.
  for (auto& [tab, mark] : subTabMarks)
    if (engine::GameObject* m = mark.get()) m->SetActive(tab == static_cast<int>(currentDUType));
  if (engine::GameObject* row = subTabs.get()) row->SetActive(currentType == ProItemType::DressUp);
}

void ProShopItemGrid::close() {
  closeDialog(gameObject());
  SelfPlayerController::enablePlayer();
}

}  // namespace lumivale::InventorySystem
