/*
 * Fills the bag side of the locker panel with a single request when the panel starts. LoadItems
 * gathers the entries of the reply into currentList and then has the row list lay itself out;
 * madeRow ties a row to its record and to this list. A failed request, an unreadable body or an
 * error reply ends the load early and leaves the list as it was.
 */
#include "inventory/rooms/storage_inv_item_grid.h"

#include <algorithm>

#include "core/bus/body_reader.h"
#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/records/item_entry_reader.h"
#include "core/state/base_data.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "core/web/web_posts.h"
#include "inventory/rooms/storage_item.h"
#include "platform/json_body.h"
#include "ui/prefabs.h"
#include "ui/scroll_rect.h"

namespace lumivale::InventorySystem {

void StorageInvItemGrid::Awake() { ClaimSingleInstance(Instance, this); }

void StorageInvItemGrid::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void StorageInvItemGrid::Start() {
  // A duplicate without the claim sends no request.
  if (Instance.get() != this) return;
  StartCoroutine(LoadItems());
  if (auto* scroll = gameObject().GetComponent<ui::ScrollRect>()) {
    scroll->horizontal = direction == Direction::Horizontal;
    scroll->vertical = direction == Direction::Vertical;
  }
}

engine::Task StorageInvItemGrid::LoadItems() {
  auto request = WebPosts::Of(gameObject()).Post(GlobalVars::webRoot + "/invoke/item/find_items",
                                                 {{"Token", BaseData::uuid.value_or("")}, {"status", "2"}});
  co_await request->wait();
  if (request->failed()) {
    Log4U::LogError(request->failure());
    co_return;
  }
  auto reply = platform::parseBody(request->text);
  if (!reply) {
    Log4U::LogError("find_items (bag for the locker):", reply.error());
    co_return;
  }
  if (HttpHelper::ShowReplyError(*reply)) co_return;
  // The bag answers its clothes, props and furniture in lists of their own; all of them can go in.
  for (const char* key : {"item_list", "prop_item_list", "furniture_item_list"}) {
    const auto list = reply->find(key);
    // A list that is absent or not an array is skipped, and the others still load.
    if (list == reply->end() || !list->is_array()) continue;
    ItemEntryReader::forEachEntry(*list, "find_items (bag for the locker)", [&](const BodyValue& entry) {
      ProdutItemPtr item = ItemEntryReader::readSuitPart(entry);
      item->make_date = BodyReader(entry).optText("make_date", item->make_date);
      StartCoroutine(item->loadSprite());
      currentList.push_back(std::move(item));
    });
  }
  // Counted once, after all the lists: 3 clothes, 2 props and 1 piece of furniture make 6 when the
  // list began empty.
  _itemTotalCount = static_cast<int32_t>(currentList.size());
  // The qualified name is needed, because this class's own OnValueChanged(glm::vec2) hides the
  // base's version without arguments.
  ItemRowList::OnValueChanged();
}

void StorageInvItemGrid::madeRow(StorageItem& row, const ProdutItemPtr& item) {
  row._scroller = this;
  row.SetItem(item);
}

}  // namespace lumivale::InventorySystem
