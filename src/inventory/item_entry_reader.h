#pragma once
// Reads the item entries of the server's item lists (the web interface's "item_list" and the
// players' worn items in a scene reply) into item records. An entry is a JSON object; a suit
// package ("gj1", "bj1") carries its parts as JSON text in "custom_def".

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/message.h"
#include "inventory/produt_item.h"

namespace lumivale {

class ItemEntryReader {
 public:
  // An entry the reader cannot use: a missing "id", a member of the wrong type, parts that are not
  // a JSON array of objects.
  struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  static bool isBundle(std::string_view sp_id) { return sp_id == "gj1" || sp_id == "bj1"; }

  // "sp_id" of an entry (text or null); throws Failure otherwise.
  static std::string code(const Json& entry);
  // The entry's optional "duration"; nothing when absent.
  static std::optional<int32_t> duration(const Json& entry);

  // One record: "id" always, then "fma_id", "fm_id", "sp_id", "is_diy", "duration", "max_duration"
  // and "make_date" when present.
  static ProdutItemPtr readPlain(const Json& entry);
  // One record per part of the package, in the package's order: "id", "sp_id" and the optional
  // "fma_id", "fm_id", "is_diy"; duration 1 of 1; the package's own "make_date".
  static std::vector<ProdutItemPtr> readBundleParts(const Json& entry);

  // Calls `read` for each entry of `list` in order; an entry it cannot read is skipped with a log
  // line naming `where`, so one bad entry costs only itself.
  static void forEachEntry(const Json& list, std::string_view where, const std::function<void(const Json&)>& read);

  // Member readers with the socket number rules: an int must be a 32-bit integer, a text a
  // string (null reads as empty).
  static int32_t readInt(const Json& object, const char* key);
  static std::optional<int32_t> optionalInt(const Json& object, const char* key);
  static std::string readText(const Json& object, const char* key);
  static std::optional<std::string> optionalText(const Json& object, const char* key);
};

}  // namespace lumivale
