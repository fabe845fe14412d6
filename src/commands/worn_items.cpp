/*
 * Flattens a server item list into item records, replacing each suit by its parts, and starts
 * picture loads on the owner as records are added.
 */
#include "commands/worn_items.h"

#include "core/records/item_entry_reader.h"

namespace lumivale {

std::vector<ProdutItemPtr> readWornItems(const BodyArray& list, engine::Behaviour& owner, const WornItemsRules& rules) {
  std::vector<ProdutItemPtr> items;
  auto add = [&](ProdutItemPtr item, bool plain) {
    // Suit parts come with plain false, so fm_id alone never starts their load; is_diy does for
    // both.
    if (item->is_diy == 1 || (rules.loadFleaMarket && plain && item->fm_id >= 1)) {
      owner.StartCoroutine(item->loadImage());
      item->isLoaded = true;
    }
    items.push_back(std::move(item));
  };
  ItemEntryReader::forEachEntry(list, rules.code, [&](const BodyValue& entry) {
    if (ItemEntryReader::isBundle(ItemEntryReader::code(entry))) {
      if (ItemEntryReader::duration(entry) == -1) return;
      for (auto& part : ItemEntryReader::readBundleParts(entry)) add(std::move(part), false);
      return;
    }
    // A missing duration counts as 0, so the entry stays.
    if (rules.skipExpiredPlain && ItemEntryReader::duration(entry).value_or(0) == -1) return;
    add(ItemEntryReader::readPlain(entry), true);
  });
  return items;
}

}  // namespace lumivale
