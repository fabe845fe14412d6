/*
 * Turns the server's item list into item records. Each entry is either a bundle, split into its
 * parts, or a plain item; both end in the same step, which starts picture loads and appends the
 * record.
 */
#include "core/state/user.h"

#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "core/records/item_entry_reader.h"

namespace lumivale {

std::string User::getCharacter() const { return sex != 0 ? "boy" : "girl"; }

std::vector<ProdutItemPtr> User::LoadItems(engine::Behaviour* owner, int32_t status) {
  std::vector<ProdutItemPtr> items;
  auto reply = HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse(
      "/invoke/item/find_items", {{"Token", BaseData::uuid}, {"status", status}, {"otherid", 0}}, 5));
  if (!reply) return items;
  auto list = reply->find("item_list");
  if (list == reply->end() || !list->is_array()) return items;

  auto add = [&](ProdutItemPtr item) {
    // Without an owner the records are still returned, but no picture load starts.
    if (owner) {
      owner->StartCoroutine(item->loadSprite());
      if (item->is_diy == 1) {
        owner->StartCoroutine(item->loadImage());
        item->isLoaded = true;
      }
    }
    // The move empties the pointer, so it must follow the loads above.
    items.push_back(std::move(item));
  };
  ItemEntryReader::forEachEntry(*list, "find_items", [&](const BodyValue& entry) {
    if (ItemEntryReader::isBundle(ItemEntryReader::code(entry))) {
      // A worn suit that has run out is worn no more.
      if (status == 1 && ItemEntryReader::duration(entry) == -1) return;
      for (auto& part : ItemEntryReader::readBundleParts(entry)) add(std::move(part));
      return;
    }
    auto item = ItemEntryReader::readPlain(entry);
    // Unlike a bundle, a plain item is dropped at duration -1 only if its max_duration is above 0.
    if (status == 1 && item->duration == -1 && item->max_duration > 0) return;
    add(std::move(item));
  });
  return items;
}

}  // namespace lumivale
