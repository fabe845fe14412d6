/*
 * Tracks the worn clothes in a single map and limits them by the cells they use. AddItem is the
 * gate: it refuses what does not fit and tells the user why. ShowItems draws all 24 positions at
 * once, so moving between pages is a matter of scrolling, not of redrawing. leftGrid, set by
 * setGridNum or by the reply in openGrid, feeds both the capacity and the look of the free cells.
 */
#include "inventory/bag/item_grid2.h"

#include <algorithm>
#include <cmath>

#include "core/bus/body_reader.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/single_instance.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "core/web/http_helper.h"
#include "engine/debug_log.h"
#include "inventory/bag/bag_slots.h"

namespace lumivale::InventorySystem {

namespace {
const std::string kWhite = "<color=#ffffffff>";
// 24 positions at 8 a page make 3 pages.
constexpr int32_t kPages = ItemGrid2::kPositions / 8;
bool userIsVip() { return User::instance && User::instance->vip_type > 0; }
}  // namespace

void ItemGrid2::Awake() { ClaimSingleInstance(Instance, this); }
void ItemGrid2::Start() { ShowItems(page, false); }
void ItemGrid2::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

// An entry of category 100 takes as many cells as its amount; another entry, or one without a
// record, takes one.
int32_t ItemGrid2::cellsOf(const ItemData& data) {
  return data.proItem && data.proItem->category_id == 100 ? data.proItem->amount : 1;
}

// Counts cells, not entries: a category 100 entry with amount 3 and two other pieces use 5.
int32_t ItemGrid2::getUseGridNem() const {
  int32_t used = 0;
  for (const auto& [id, data] : allItemData) used += cellsOf(data);
  return used;
}

int32_t ItemGrid2::capacity() const {
  const int32_t base = userIsVip() ? 16 : 8;
  // A leftGrid of zero or less, such as the initial -1, adds nothing. With 8 extra cells a VIP has
  // 24 and another user 16.
  return leftGrid > 0 ? leftGrid + base : base;
}

bool ItemGrid2::AddItem(const ItemData& data) {
  // Tested before the map changes, so a refused item leaves no trace. The caller must heed the
  // false and keep the item where it was.
  if (getUseGridNem() + cellsOf(data) > capacity()) {
    if (!userIsVip() && leftGrid <= 0) {
      auto& s = BagSlots::slots();
      // Both hooks may be unset. Without vipOfferOpen the offer counts as not open, so it is
      // opened.
      if (s.openVipOffer && !(s.vipOfferOpen && s.vipOfferOpen())) s.openVipOffer();
    } else {
      ResultTips::ShowToastUI(kGridFull, nullptr, kWhite);
    }
    return false;
  }
  return allItemData.add(data.id, data);
}

bool ItemGrid2::RemoveItem(const ItemData& data) {
  const bool removed = allItemData.remove(data.id);
  ShowItems(page, false);
  return removed;
}

bool ItemGrid2::RemoveItem(int32_t dataId, int32_t num) { return allItemData.removeCount(dataId, num); }

void ItemGrid2::ShowItems(int32_t p, bool isFirst) {
  page = p;
  ClearPanle();
  const int32_t count = static_cast<int32_t>(allItemData.size());
  // Entry j goes straight into cell j; the page argument does not choose what is drawn.
  for (int32_t j = 0; j < count && j < kPositions; ++j)
    if (j < static_cast<int32_t>(itemList.size()))
      if (Item* c = itemList[static_cast<size_t>(j)].get()) {
        c->SetItem(allItemData.at(static_cast<size_t>(j)).second);
        c->setGridIndex(j);
      }
  const bool vip = userIsVip();
  for (int32_t j = count; j < kPositions; ++j) {
    // Each position has its own cell: position j is drawn in cell j, never over a worn item.
    if (j >= static_cast<int32_t>(itemList.size())) break;
    Item* c = itemList[static_cast<size_t>(j)].get();
    if (!c) continue;
    // With leftGrid 0, a user who is not a VIP sees cells 0 to 7 free, 8 to 15 VIP-only and 16 to
    // 23 locked. A VIP sees 0 to 15 free and the rest locked.
    if (!vip) {
      if (j < leftGrid + pageCount) c->SetNull();
      else if (j < leftGrid + 2 * pageCount) c->SetNeedVipNull();
      else c->SetNeedLockNull();
    } else {
      if (j < leftGrid + 2 * pageCount) c->SetNull();
      else c->SetNeedLockNull();
    }
  }
  // Scrolls to the page of the last entry: 9 entries give (9 - 1) / 8 = 1, the second page. With
  // isFirst the view stays where it is.
  if (!isFirst) scrollToPage(count > 0 ? (count - 1) / pageCount : 0);
}

void ItemGrid2::Refresh(bool isFirst) {
  // The user may have scrolled by hand, so the page is read back from the view; scrollPage counts
  // from 0, page from 1.
  page = scrollPage() + 1;
  ShowItems(page, isFirst);
}

int32_t ItemGrid2::scrollPage() const {
  const ui::ScrollRect* view = scrollView.get();
  if (!view) return page - 1;
  // The view reports 0 to 1 across 3 pages, so 0.6 becomes 1.2 and rounds to page 1. Without a
  // view the stored page is used.
  return std::clamp(static_cast<int32_t>(std::lround(view->horizontalNormalizedPosition() * (kPages - 1))), 0, kPages - 1);
}

void ItemGrid2::scrollToPage(int32_t index) {
  if (ui::ScrollRect* view = scrollView.get())
    view->setHorizontalNormalizedPosition(static_cast<float>(std::clamp(index, 0, kPages - 1)) / (kPages - 1));
}

void ItemGrid2::openGrid() {
  std::optional<Json> reply;
  try {
    const auto response = HttpHelper::CreatePostHttpResponse("/invoke/item/increase_item_grid",
                                                             {{"Token", BaseData::uuid}, {"bagType", 3}}, 5);
    Json json = HttpHelper::GetJsonDataFromResponse(response);
    // An error reply returns before leftGrid changes. The reason is shown as it is when it is a
    // string and as JSON text otherwise.
    if (auto error = json.find("error"); json.is_object() && error != json.end()) {
      ResultTips::ShowToastUI("开通格子失败，原因：" + (error->is_string() ? error->get<std::string>() : error->dump()),
                              nullptr, kWhite);
      return;
    }
    // A reply without leftGrid keeps the present number.
    leftGrid = BodyReader(json).optInt("leftGrid", leftGrid);
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("increase_item_grid: ") + e.what());
    return;
  }
  ShowItems(1, true);
}

void ItemGrid2::setGridNum(int32_t num) {
  leftGrid = num;
  ShowItems(1, true);
}

int32_t ItemGrid2::GetPageSum() const {
  const int32_t n = static_cast<int32_t>(allItemData.size());
  // Rounds up over the entries, not the capacity: 9 entries at 8 a page give 2, and none still
  // give 1.
  const int32_t pages = maxShowSum > 0 ? n / maxShowSum + (n % maxShowSum != 0 ? 1 : 0) : 1;
  return std::max(pages, 1);
}

void ItemGrid2::NextPage() {
  const int32_t next = std::clamp(page + 1, 1, GetPageSum());
  if (next != page) ShowItems(next, false);
}

void ItemGrid2::PrevPage() {
  const int32_t prev = std::clamp(page - 1, 1, GetPageSum());
  if (prev != page) ShowItems(prev, false);
}

void ItemGrid2::ClearPanle() {
  for (auto& c : itemList)
    if (Item* cell = c.get()) cell->Clear();
}

}  // namespace lumivale::InventorySystem
