#pragma once
// Reads the item entries of the server's item lists (the web interface's "item_list" and the
// players' worn items in a scene reply) into item records. An entry is a JSON object; a suit
// package ("gj1", "bj1") carries its parts as JSON text in "custom_def". Members are read with the
// socket number rules; an entry that breaks them throws BodyError.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bus/body_reader.h"
#include "core/records/produt_item.h"

namespace lumivale {

class ItemEntryReader {
 public:
  static bool isBundle(std::string_view sp_id) { return sp_id == "gj1" || sp_id == "bj1"; }

  // "sp_id" of an entry.
  static std::string code(const BodyValue& entry);
  // The entry's "duration", when it has one.
  static std::optional<int32_t> duration(const BodyValue& entry);

  // One record: "id" always, then "fma_id", "fm_id", "sp_id", "is_diy", "duration", "max_duration"
  // and "make_date" when present.
  static ProdutItemPtr readPlain(const BodyValue& entry);
  // One record per part of the package, in the package's order: "id", "sp_id" and the optional
  // "fma_id", "fm_id", "is_diy"; duration 1 of 1; the package's own "make_date".
  static std::vector<ProdutItemPtr> readBundleParts(const BodyValue& entry);

  // A part of an unpacked suit: "id" always; "fma_id", "fm_id", "sp_id", "is_diy", "amount", "name",
  // "description", "dress_sex", "category_id", "maker_id", "maker_name", "duration",
  // "max_duration", "gold", "money", "level_required" when present.
  static ProdutItemPtr readSuitPart(const BodyValue& entry);
  // Goods put up for sale (on a counter, on a mannequin): the suit part's keys and the sale prices
  // "price_gold" and "price_money" when present.
  static ProdutItemPtr readSaleItem(const BodyValue& entry);
  // An entry of the bag's lists: the suit part's keys and "make_date", "use_until", "bind", and
  // "custom_def" unless `withCustomDef` is false (the props list).
  static ProdutItemPtr readBagItem(const BodyValue& entry, bool withCustomDef = true);

  // Calls `read` for each entry of `list` in order; an entry it cannot read is skipped with a log
  // line naming `where`, so one bad entry costs only itself.
  static void forEachEntry(const BodyArray& list, std::string_view where,
                           const std::function<void(const BodyValue&)>& read);
};

}  // namespace lumivale
