/*
 * Loads the owner's unbound bag items into the stock list. Start and ShowItems both run LoadItems,
 * which fills currentList and then reports the count to the base list. Each row gets its item
 * through madeRow.
 */
#include "trade/counters/counter_inv_item_grid.h"

#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/records/item_entry_reader.h"
#include "core/state/base_data.h"
#include "trade/trade_requests.h"

namespace lumivale::InventorySystem {

void CounterInvItemGrid::Awake() { ClaimSingleInstance(Instance, this); }

void CounterInvItemGrid::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void CounterInvItemGrid::Start() {
  // A duplicate that did not become Instance sends no request.
  if (Instance.get() == this) StartCoroutine(LoadItems(2));
}

void CounterInvItemGrid::ShowItems() {
  // Stops a load still under way, whose late reply would replace the newer list.
  StopAllCoroutines();
  StartCoroutine(LoadItems(2));
}

engine::Task CounterInvItemGrid::LoadItems(int32_t status) {
  std::optional<Json> reply;
  WebForm form{{"Token", BaseData::uuid}, {"status", status}, {"bind", 0}};
  co_await PostInBackground(*this, "/invoke/item/find_items", std::move(form), &reply);
  if (!reply) co_return;
  // Cleared only once a reply is there, so a failed request keeps the old rows; a reply without an
  // item_list array leaves the list empty.
  clearItem();
  const auto list = reply->find("item_list");
  if (list != reply->end() && list->is_array())
    ItemEntryReader::forEachEntry(*list, "find_items (stock of a counter)", [&](const BodyValue& entry) {
      ProdutItemPtr item = ItemEntryReader::readSuitPart(entry);
      // Started before the move below, which leaves item empty.
      StartCoroutine(item->loadSprite());
      currentList.push_back(std::move(item));
    });
  ItemTotalCount(static_cast<int32_t>(currentList.size()));
  OnValueChanged();
}

void CounterInvItemGrid::madeRow(CounterSellItem& row, const ProdutItemPtr& item) {
  Log4U::LogInfo("counter stock row", row._index);
  row.scroller = this;
  row.SetItem(item);
}

}  // namespace lumivale::InventorySystem
