/*
 * Opens a room's locker and fills the locker grid. A tap stores the object's item id, and
 * LoadItems asks the server for that locker's name, owner and items. Ownership is judged from the
 * reply, so the panel can open only once the answer is in; the items follow, because the grid that
 * takes them belongs to that panel. A failed request, an unreadable body or an error reply ends
 * the load before anything opens.
 */
#include "inventory/rooms/storage_opener.h"

#include "core/bus/body_reader.h"
#include "core/dialogs/bottom.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/records/item_entry_reader.h"
#include "core/records/obj_property.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "core/web/web_posts.h"
#include "inventory/items/item_data.h"
#include "inventory/rooms/storage_bag_item_grid.h"
#include "inventory/rooms/storage_inv_item_grid.h"
#include "platform/json_body.h"
#include "scene/menus/room_view.h"

namespace lumivale {

using namespace InventorySystem;

void StorageOpener::Awake() { ClaimSingleInstance(Instance, this); }

void StorageOpener::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void StorageOpener::showRoomInterface(int32_t mode) { Bottom::showMicOrNot(mode, Instance.get()); }

void StorageOpener::openModel(engine::GameObject& target) {
  const auto* record = target.GetComponent<ObjProperty>();
  if (!record) return;
  // Kept beyond this load: putting an item in reads it through getStorageId to name the target
  // locker.
  storage_id = record->item_id;
  StartCoroutine(LoadItems(storage_id, true));
}

engine::Task StorageOpener::LoadItems(int32_t lockerId, bool isOpen) {
  auto request = WebPosts::Of(gameObject()).Post(
      GlobalVars::webRoot + "/invoke/item/find_items",
      {{"Token", BaseData::uuid.value_or("")}, {"position", std::to_string(lockerId)}, {"status", "13"}});
  co_await request->wait();
  if (request->failed()) {
    Log4U::LogError(request->failure());
    co_return;
  }
  auto reply = platform::parseBody(request->text);
  if (!reply) {
    Log4U::LogError("find_items (locker):", reply.error());
    co_return;
  }
  if (HttpHelper::ShowReplyError(*reply)) co_return;
  try {
    const BodyReader r{BodyValue(*reply)};
    name = r.optText("name", name);
    owner_id = r.optInt("owner_id", owner_id);
  } catch (const BodyError& e) {
    Log4U::LogError("find_items (locker):", e.what());
    co_return;
  }
  // Without a User instance this is false, so the locker stays closed.
  const bool own = User::instance && owner_id == User::instance->user_id;
  // Somebody else's locker opens nothing, and says nothing.
  if (!own) co_return;
  if (isOpen) {
    // The bag list's instance serves as the sign that the panel is already open, so a second tap
    // does not stack another panel.
    if (!StorageInvItemGrid::Instance.get()) OpenPanelPopup(gameObject(), kPanel);
    showRoomInterface(1);
  }
  const auto list = reply->find("item_list");
  // The panel is already open here, so a reply without a list leaves the locker side unfilled.
  if (list == reply->end() || !list->is_array()) co_return;
  ItemEntryReader::forEachEntry(*list, "find_items (locker)", [&](const BodyValue& entry) {
    ProdutItemPtr item = ItemEntryReader::readSuitPart(entry);
    const BodyReader r(entry);
    item->price_gold = r.optInt("price_gold", item->price_gold);
    item->price_money = r.optInt("price_money", item->price_money);
    StartCoroutine(item->loadSprite());
    ItemData data = BuildItemData(item);
    data.repeatable = false;
    // A price_gold of 12 and a price_money of 30 read as "12金 30铜".
    data.tooltip.price = std::to_string(item->price_gold) + "金 " + std::to_string(item->price_money) + "铜";
    data.tooltip.make_date.clear();
    if (StorageBagItemGrid* grid = StorageBagItemGrid::Instance.get()) {
      grid->AddItem(data);
      grid->Refresh();
    }
  });
}

}  // namespace lumivale
