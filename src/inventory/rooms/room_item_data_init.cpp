/*
 * Holds the furniture list that the picker reads and shortens. Awake claims the single instance,
 * and Start then sends the request only from the object that holds the claim. The entries arrive
 * without pictures; loadSprite fetches these one at a time for a given row and leaves the list
 * itself unchanged.
 */
#include "inventory/rooms/room_item_data_init.h"

#include "core/bus/body_reader.h"
#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/records/item_entry_reader.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "inventory/rooms/room_item.h"

namespace lumivale {

using InventorySystem::RoomItemData;

void RoomItemDataInit::Awake() { ClaimSingleInstance(Instance, this); }

void RoomItemDataInit::OnDestroy() {
  // A duplicate that goes away must not clear the reference to the instance in use.
  if (Instance.get() == this) Instance.reset();
}

void RoomItemDataInit::Start() {
  if (Instance.get() != this) return;
  // Without a login the server has no bag to list.
  if (!BaseData::uuid) return;
  // When the request fails, the list stays as it was.
  if (auto list = loadGoodsItems("/invoke/item/find_items", 2, 0, 2)) ItemDataList = std::move(*list);
}

std::optional<std::vector<RoomItemData>> RoomItemDataInit::loadGoodsItems(const std::string& url, int32_t category_id,
                                                                          int32_t otherid, int32_t status) {
  std::optional<Json> reply;
  try {
    reply = HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse(
        url, {{"Token", BaseData::uuid}, {"category_id", category_id}, {"otherid", otherid}, {"status", status}}, 5));
  } catch (const HttpHelper::Failure& e) {
    Log4U::LogError("find_items (furniture):", e.what());
    return std::nullopt;
  }
  // An empty array still gives an empty list; only a missing or wrongly typed one gives nothing,
  // so callers can tell an empty bag from a failure.
  if (!reply || !reply->contains("item_list") || !(*reply)["item_list"].is_array()) return std::nullopt;
  std::vector<RoomItemData> list;
  ItemEntryReader::forEachEntry((*reply)["item_list"], "find_items (furniture)", [&](const BodyValue& entry) {
    const BodyReader r(entry);
    RoomItemData d;
    // The id and the name are read without a fallback, while the other fields become 0 or empty
    // when absent. Both id and item_id are taken from the entry's "id".
    d.id = r.asInt("id");
    d.objname = r.asText("name");
    d.fma_id = r.optInt("fma_id", 0);
    d.backup_fma_id = r.optInt("backup_fma_id", 0);
    d.fm_id = r.optInt("fm_id", 0);
    d.item_id = r.optInt("id", 0);
    d.sp_id = r.optText("sp_id", {});
    d.isDiy = r.optInt("is_diy", 0);
    d.description = r.optText("description", {});
    d.maker_id = r.optInt("maker_id", 0);
    d.maker_name = r.optText("maker_name", {});
    d.make_date = r.optText("make_date", {});
    d.gold = r.optInt("gold", 0);
    d.amount = r.optInt("amount", 0);
    d.money = r.optInt("money", 0);
    d.position = r.optInt("position", 0);
    d.function_id = r.optText("function_id", {});
    list.push_back(std::move(d));
  });
  return list;
}

engine::Task RoomItemDataInit::loadSprite(engine::Ref<InventorySystem::RoomItem> item, size_t index) {
  if (index >= ItemDataList.size()) co_return;
  // A copy: the list may change while the picture is on its way.
  RoomItemData data = ItemDataList[index];
  ProdutItemPtr record = data.pictureRecord();
  engine::Task loading = record->loadSprite();
  co_await loading;
  // Without a picture the row keeps the texts it already has.
  if (!record->sp) co_return;
  data.sprite = record->sp;
  // The row may have been destroyed during the wait, in which case the reference is empty.
  // Otherwise the whole row is filled again from the copy, not just its image.
  if (InventorySystem::RoomItem* row = item.get()) row->SetItem(data);
}

}  // namespace lumivale
