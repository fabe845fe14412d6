/*
 * Fills and empties a cell that shows one listed item. SetItemData goes through showRow, which
 * writes the texts at once and leaves the picture to the setImage coroutine, since the record's
 * sprite may still be loading. Clear and SetNull stop that coroutine too, so a late picture cannot
 * land in an emptied cell.
 */
#include "inventory/items/listed_item_cell.h"

#include "inventory/bag/item.h"

namespace lumivale::InventorySystem {

void ListedItemCell::Awake() {
  // An image that is already assigned is kept.
  if (!image.get()) image = gameObject().GetComponent<ui::Image>();
}

void ListedItemCell::RemapReferences(const engine::CloneMap& map) {
  ItemBase::RemapReferences(map);
  map.remapInPlace(imgItem);
  map.remapInPlace(image);
  map.remapInPlace(sumText);
  map.remapInPlace(nameText);
}

int32_t ListedItemCell::FixedGridIndex() const { return Item::PageIndexOf(gridIndex); }

void ListedItemCell::showCount(int32_t amount) {
  // 5 shows "5"; 1 or less shows nothing.
  if (ui::Text* t = sumText.get()) t->setText(amount > 1 ? std::to_string(amount) : std::string());
}

void ListedItemCell::showRow(const ItemData& entry, const ProdutItemPtr& it) {
  ItemBase::SetItem(entry);
  itemid = entry.id;
  itemData = entry;
  displayData = entry.tooltip;
  showCount(it ? it->amount : entry.num);
  if (ui::Text* t = nameText.get()) t->setText(it ? it->name : entry.tooltip.name);
  // An earlier record's picture may still be pending and would otherwise overwrite the new one.
  StopAllCoroutines();
  if (it) StartCoroutine(setImage(it));
}

void ListedItemCell::SetItemData(const ItemData& entry) { showRow(entry, entry.proItem); }

// Keeps itemid, gridIndex and itemData, which SetNull resets.
void ListedItemCell::Clear() {
  ItemBase::Clear();
  StopAllCoroutines();
  sum = 0;
  sprite.reset();
  if (ui::Image* i = image.get()) i->sprite.reset();
  showCount(0);
}

void ListedItemCell::SetNull() {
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

engine::Task ListedItemCell::setImage(ProdutItemPtr it) {
  // The raw pointer stays valid because the coroutine's own parameter keeps the record alive.
  ProdutItem* record = it.get();
  co_await engine::until([record] { return record->sp != nullptr; });
  sprite = record->sp;
  if (ui::Image* i = image.get()) i->sprite = sprite;
}

}  // namespace lumivale::InventorySystem
