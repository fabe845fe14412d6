/*
 * Stores item entries by id and draws them a page at a time into a fixed set of cells, then moves
 * them between the user's own clothes and the pack for sale. Storing and drawing are mostly
 * separate steps, so callers change the entries first and call ShowItems afterwards. The pack also
 * remembers one category and sex, which must be forgotten once its last entry goes. Tooltips and
 * the bag's drag slots reach both grids through their Instance, which is empty while the panel is
 * closed.
 */
#include "trade/selling/sell_grids.h"

#include <stdexcept>
#include <utility>

#include "core/dialogs/single_instance.h"
#include "engine/debug_log.h"
#include "inventory/bag/bag_slots.h"
#include "inventory/bag/item_grid.h"

namespace lumivale::InventorySystem {

// Pages count from 1: with 25 a page, page 2 starts at entry 25. A page of 0 or less draws like
// the first, and one past the end leaves the cells empty.
void SellItemGridBase::ShowItems(int32_t p) {
  page = p;
  ClearPanle();
  const size_t size = static_cast<size_t>(maxShowSum);
  const size_t first = static_cast<size_t>(std::max(p - 1, 0)) * size;
  size_t cell = 0;
  // Three limits hold at once: the entries left, the cells that exist and the page size.
  for (size_t i = first; i < allItemData.size() && cell < itemList.size() && cell < size; ++i, ++cell)
    if (Item* c = itemList[cell].get()) {
      const ItemData& entry = allItemData.at(i).second;
      c->SetItem(entry);
      // The index counts through the whole grid, not within the page, so the first cell of page 2
      // gets 25 in a grid of 25 a page.
      c->setGridIndex(static_cast<int32_t>(i));
      if (ui::Text* t = c->sumText.get()) t->gameObject().SetActive(entry.repeatable);
    }
  for (; cell < itemList.size() && cell < size; ++cell)
    if (Item* c = itemList[cell].get()) c->SetNull();
}

// With maxSum 5, an entry of 3 and 4 units coming in, 2 are put in and the answer carries the
// other 2. Nothing is redrawn.
ItemData SellItemGridBase::AddItem(const ItemData& data) {
  int32_t over = data.num;
  ItemData* entry = allItemData.get(data.id);
  if (entry && entry->num < entry->maxSum) {
    const int32_t room = entry->maxSum - entry->num;
    const int32_t put = std::min(room, over);
    entry->num += put;
    over -= put;
  }
  // An id has a single entry, so units beyond a full entry are handed back instead of starting a
  // second one.
  if (over > 0 && !entry) {
    ItemData stored = data;
    // A maxSum of 0 sets no cap on a new entry, though it leaves no room for a later top-up.
    stored.num = data.maxSum > 0 ? std::min(over, data.maxSum) : over;
    over -= stored.num;
    allItemData.add(stored.id, std::move(stored));
  }
  ItemData left = data;
  left.num = over;
  return left;
}

void SellItemGridBase::RemoveItem(const ItemData& data) {
  allItemData.remove(data.id);
  ShowItems(page);
}

void SellItemGridBase::RemoveItem(const ItemData&, int32_t) {
  throw std::logic_error("RemoveItem(ItemData, int) is not implemented");
}

void SellItemGridBase::ClearPanle() {
  for (auto& c : itemList)
    if (Item* cell = c.get()) cell->Clear();
}

// Rounds up, so 26 entries at 25 a page give 2 pages. An empty grid still counts as one page,
// which keeps the page label at 1 or more.
int32_t SellItemGridBase::GetPageSum() const {
  const int32_t n = static_cast<int32_t>(allItemData.size());
  const int32_t s = std::max(maxShowSum, 1);
  return std::max(n / s + (n % s != 0 ? 1 : 0), 1);
}

void SellItemGridBase::NextPage() {
  if (page < GetPageSum()) ShowItems(page + 1);
}

void SellItemGridBase::PrevPage() {
  if (page > 1) ShowItems(page - 1);
}

void SellItemGridBase::AddItemWithoutCheck(const ItemData& data) {
  if (!allItemData.add(data.id, data)) engine::Debug::LogError("item " + std::to_string(data.id) + " is in the grid already");
}

void SellItemGridBase::SwapItemDataByDataID(int32_t id1, int32_t id2) {
  ItemData* a = allItemData.get(id1);
  ItemData* b = allItemData.get(id2);
  if (!a || !b) return;
  std::swap(*a, *b);
  // The first swap carried the ids along, so they are swapped back. Each entry's id must stay
  // equal to the key it is stored under.
  std::swap(a->id, b->id);
}

// Sets the count as given, without holding it to maxSum or drawing it.
void SellItemGridBase::ChangeItemSumByDataID(int32_t id, int32_t sum) {
  if (ItemData* entry = allItemData.get(id)) entry->num = sum;
}

Item* SellItemGridBase::FindItemByGridIndex(int32_t gridIndex) {
  if (gridIndex < 0) return nullptr;
  if (gridIndex >= ItemGrid::kMaxShowSum) gridIndex %= ItemGrid::kMaxShowSum;
  const auto fixedIs = [gridIndex](const engine::Ref<Item>& c) { return c.get() && c->FixedGridIndex() == gridIndex; };
  // The cell at that position is tried first. The scan below finds it when the order of the list
  // differs from the fixed indexes.
  if (static_cast<size_t>(gridIndex) < itemList.size() && fixedIs(itemList[static_cast<size_t>(gridIndex)]))
    return itemList[static_cast<size_t>(gridIndex)].get();
  for (auto& c : itemList)
    if (fixedIs(c)) return c.get();
  return nullptr;
}

bool ToSellItemGrid1::accepts(const ProdutItem& item) const {
  if (item.category_id < 101 || item.category_id > 107) return false;
  // Emptiness is judged by the entries, not by the -1 marks.
  if (allItemData.empty()) return true;
  return item.category_id == category_id && item.dress_sex == sex_type;
}

// Does not ask accepts itself, so callers check first, as join does. An entry without a record is
// stored but leaves the category and sex unset.
void ToSellItemGrid1::take(const ItemData& data) {
  AddItem(data);
  if (!data.proItem) return;
  if (category_id == -1) category_id = data.proItem->category_id;
  if (sex_type == -1) sex_type = data.proItem->dress_sex;
}

// The kind is forgotten after the removal, because forgetKindWhenEmpty does nothing while an entry
// is left.
void ToSellItemGrid1::giveBack(int32_t id, int32_t num) {
  RemoveItem(id, num);
  forgetKindWhenEmpty();
}

void ToSellItemGrid1::forgetKindWhenEmpty() {
  if (!allItemData.empty()) return;
  category_id = -1;
  sex_type = -1;
}

void ToSellItemGrid1::empty() {
  allItemData.clear();
  forgetKindWhenEmpty();
  ShowItems(1);
}

// Reads the grid afresh each time, so methods that change the page or the entries need not tell
// the labels.
void ToSellView::LateUpdate() {
  ToSellItemGrid* grid = ToSellItemGrid::Instance.get();
  if (!grid) return;
  putText(currentPage, std::to_string(grid->CurrntPage()));
  putText(pageSum, std::to_string(grid->GetPageSum()));
}

void fillSellTooltip(ItemTooltipPanel& panel, const engine::Ref<ui::Text>& level, const TooltipData& data, const ItemData& entry) {
  putText(panel.title, data.name);
  putText(panel.type, data.type);
  putText(panel.design, data.design);
  panel.make_id = data.maker_id;
  putText(panel.timeout, data.timeout);
  putText(panel.price, data.price);
  putText(level, data.grade);
  putText(panel.property, data.property);
  putText(panel.describe, data.introduction);
  // join and deJoin later act on this entry, so it must belong to the item whose texts are on
  // display.
  panel.itemData = entry;
}

void SellToolTipSetting::join() {
  ToSellItemGrid1* pack = ToSellItemGrid1::Instance.get();
  const ProdutItemPtr& item = itemData.proItem;
  if (!item || item->category_id < 101 || item->category_id > 107) return;
  // Asked before anything is removed, so a refused item stays among the own clothes.
  if (pack && !pack->accepts(*item)) return;
  if (ToSellItemGrid* own = ToSellItemGrid::Instance.get()) {
    own->RemoveItem(itemData.id, 1);
    own->ShowItems(1);
  }
  if (pack) {
    pack->take(itemData);
    pack->ShowItems(1);
  }
}

void LeftSellToolTipSetting::deJoin() {
  if (ToSellItemGrid1* pack = ToSellItemGrid1::Instance.get()) {
    // This overload draws nothing, hence the ShowItems call once the kind is settled.
    pack->RemoveItem(itemData.id);
    pack->forgetKindWhenEmpty();
    pack->ShowItems(1);
  }
  if (ToSellItemGrid* own = ToSellItemGrid::Instance.get()) {
    own->AddItem(itemData);
    own->ShowItems(1);
  }
}

// The functions look up Instance on every call instead of keeping a grid, so one registration
// serves each panel opened later.
void RegisterSellSlots() {
  auto& slots = BagSlots::slots();
  slots.sellList = BagSlots::SellGrid{
      [] { return ToSellItemGrid::Instance.get() != nullptr; },
      [] { return ToSellItemGrid::Instance.get() ? static_cast<int>(ToSellItemGrid::Instance->CurrentItemDataSum()) : 0; },
      [](const ItemData& d) {
        if (ToSellItemGrid* g = ToSellItemGrid::Instance.get()) g->AddItem(d);
      },
      [](int32_t id, int32_t num) {
        if (ToSellItemGrid* g = ToSellItemGrid::Instance.get()) g->RemoveItem(id, num);
      },
      {}};
  slots.sellPack = BagSlots::SellGrid{
      [] { return ToSellItemGrid1::Instance.get() != nullptr; },
      [] { return ToSellItemGrid1::Instance.get() ? static_cast<int>(ToSellItemGrid1::Instance->CurrentItemDataSum()) : 0; },
      [](const ItemData& d) {
        // Goes through take and giveBack rather than the plain add and remove, so dragging keeps
        // the pack's category and sex in step as the tooltips do.
        if (ToSellItemGrid1* g = ToSellItemGrid1::Instance.get()) g->take(d);
      },
      [](int32_t id, int32_t num) {
        if (ToSellItemGrid1* g = ToSellItemGrid1::Instance.get()) g->giveBack(id, num);
      },
      [](const ProdutItem& item) {
        ToSellItemGrid1* g = ToSellItemGrid1::Instance.get();
        return g && g->accepts(item);
      }};
  ItemTooltipPanel::RegisterSlot<SellToolTipSetting>("SellToolTipSetting");
  ItemTooltipPanel::RegisterSlot<LeftSellToolTipSetting>("LeftSellToolTipSetting");
}

}  // namespace lumivale::InventorySystem
