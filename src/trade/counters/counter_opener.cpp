#include "trade/counters/counter_opener.h"

#include "core/bus/body_reader.h"
#include "core/dialogs/bottom.h"
#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/records/item_entry_reader.h"
#include "core/records/obj_property.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "scene/menus/room_view.h"
#include "trade/counters/counter_buy_setting.h"
#include "trade/counters/counter_setting.h"
#include "trade/counters/counter_shop_item_grid.h"
#include "trade/trade_requests.h"

namespace lumivale {

using namespace InventorySystem;

void CounterOpener::Awake() { ClaimSingleInstance(Instance, this); }

void CounterOpener::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void CounterOpener::showRoomInterface(int32_t mode) { Bottom::showMicOrNot(mode, Instance.get()); }

void CounterOpener::openModel(engine::GameObject& tapped) {
  // A counter built from a packaged model is hit on the model, under the object with the record.
  const auto* record = tapped.GetComponentInParent<ObjProperty>();
  if (!record) return;
  target = &tapped;
  StartCoroutine(LoadItems(record->item_id, true));
  showRoomInterface(1);
}

engine::Task CounterOpener::LoadItems(int32_t counterId, bool isOpen) {
  std::optional<Json> reply;
  WebForm form{{"Token", BaseData::uuid}, {"counter_id", counterId}};
  co_await PostInBackground(*this, "/invoke/item/counter_list", std::move(form), &reply);
  // Nothing opens: what the tap hid comes back (a reload leaves the open panel as it is).
  const bool anyPanel = CounterSetting::Instance.get() || CounterBuySetting::Instance.get();
  if (!reply) {
    if (isOpen && !anyPanel) showRoomInterface(0);
    co_return;
  }
  // Name and owner are this counter's: a key the reply lacks does not keep the last counter's.
  try {
    const BodyReader r{BodyValue(*reply)};
    if (isOpen) {
      name = r.optText("name", "");
      owner_id = r.optInt("owner_id", 0);
    } else {
      name = r.optText("name", name);
      owner_id = r.optInt("owner_id", owner_id);
    }
  } catch (const BodyError& e) {
    Log4U::LogError("counter_list of counter", counterId, ":", e.what());
    if (isOpen && !anyPanel) showRoomInterface(0);
    co_return;
  }
  if (isOpen) {
    const bool own = User::instance && owner_id == User::instance->user_id;
    if (own && !CounterSetting::Instance.get()) {
      OpenPanelPopup(gameObject(), kOwnerPanel);
      if (CounterSetting* panel = CounterSetting::Instance.get()) panel->initData(counterId, name);
    } else if (!own && !CounterBuySetting::Instance.get()) {
      OpenPanelPopup(gameObject(), kBuyerPanel);
      if (CounterBuySetting* panel = CounterBuySetting::Instance.get()) panel->initData(counterId);
    }
  }
  const auto items = reply->find("items");
  if (items == reply->end() || !items->is_array()) co_return;
  // A record without "id" is skipped, and so is a second record of an id: the rest are read.
  ItemEntryReader::forEachEntry(*items, "counter_list", [&](const BodyValue& entry) {
    ProdutItemPtr item = ItemEntryReader::readSaleItem(entry);
    StartCoroutine(item->loadSprite());
    if (CounterShopItemGrid* grid = CounterShopItemGrid::Instance.get()) {
      grid->AddItem(BuildSaleItemData(item));
      grid->Refresh();
    }
  });
}

}  // namespace lumivale
