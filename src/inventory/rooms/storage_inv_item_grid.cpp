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
    if (list == reply->end() || !list->is_array()) continue;
    ItemEntryReader::forEachEntry(*list, "find_items (bag for the locker)", [&](const BodyValue& entry) {
      ProdutItemPtr item = ItemEntryReader::readSuitPart(entry);
      item->make_date = BodyReader(entry).optText("make_date", item->make_date);
      StartCoroutine(item->loadSprite());
      currentList.push_back(std::move(item));
    });
  }
  _itemTotalCount = static_cast<int32_t>(currentList.size());
  OnValueChanged({0, 0});
}

void StorageInvItemGrid::OnValueChanged(glm::vec2) {
  for (int32_t i = 0; i < _itemTotalCount; ++i) {
    const bool made = std::any_of(_itemList.begin(), _itemList.end(), [i](const engine::Ref<StorageItem>& r) {
      const StorageItem* row = r.get();
      return row && row->_index == i;
    });
    if (!made) CreateOneItem(i);
  }
}

void StorageInvItemGrid::CreateOneItem(int32_t i) {
  if (i < 0 || static_cast<size_t>(i) >= currentList.size()) return;
  ui::RectTransform* area = content.get();
  engine::GameObject* rowTemplate = itemTemplate.get();
  if (!area || !rowTemplate) return;
  engine::GameObject* copy = ui::Prefabs::Instantiate(*rowTemplate, &area->gameObject());
  if (!copy) return;
  copy->setLayer(area->gameObject().layer());
  copy->SetActive(true);
  StorageItem* row = copy->GetComponent<StorageItem>();
  if (!row) return;
  row->_scroller = this;
  row->_index = i;
  row->SetItem(currentList[static_cast<size_t>(i)]);
  _itemList.emplace_back(row);
}

void StorageInvItemGrid::addItem(const ProdutItemPtr& item) {
  if (!item) return;
  currentList.push_back(item);
  _itemTotalCount = static_cast<int32_t>(currentList.size());
  CreateOneItem(_itemTotalCount - 1);
}

void StorageInvItemGrid::removeItem(int32_t id) {
  for (auto it = _itemList.rbegin(); it != _itemList.rend(); ++it) {
    StorageItem* row = it->get();
    if (!row || row->itemid != id) continue;
    const int32_t index = row->_index;
    engine::GameObject::Destroy(&row->gameObject());
    _itemList.erase(std::next(it).base());
    // The record goes with its row: kept, a later row would be made for it again.
    if (index >= 0 && static_cast<size_t>(index) < currentList.size()) {
      currentList.erase(currentList.begin() + index);
      for (auto& other : _itemList)
        if (StorageItem* r = other.get(); r && r->_index > index) --r->_index;
      _itemTotalCount = static_cast<int32_t>(currentList.size());
    }
    return;
  }
}

}  // namespace lumivale::InventorySystem
