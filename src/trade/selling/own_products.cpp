/*
 * Shows the owner's sale records in a scrolling list that keeps row objects only for the part in
 * view. Start fetches the records and sizes the content, then each scroll retires the rows that
 * left the view and creates or reuses rows for the indices that entered it. A row shows its texts
 * at once, while its picture is downloaded by a coroutine and kept by record id for later rows.
 * Taking an item off goes from the row to the server and, on success, back to the list, which lays
 * its rows out anew.
 */
#include "trade/selling/own_products.h"

#include <algorithm>
#include <cmath>

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/download_handle.h"
#include "core/web/http_helper.h"
#include "engine/game_object.h"
#include "inventory/bag/item.h"
#include "inventory/items/item_tooltip_panel.h"
#include "ui/prefabs.h"

namespace lumivale::InventorySystem {

namespace {

// Accepts a number or a numeric string: 7.9 gives 7 and "12" gives 12. A missing key, another
// type, or text that is no number or is out of range gives 0, so one bad value does not lose the
// whole list.
int32_t intOf(const Json& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end()) return 0;
  if (it->is_number_integer()) return it->get<int32_t>();
  if (it->is_number()) return static_cast<int32_t>(it->get<double>());
  if (it->is_string()) {
    try {
      return std::stoi(it->get<std::string>());
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

std::string textOf(const Json& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return {};
  // Values that are not strings are shown as their JSON text, so the number 15 becomes "15".
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

void RecRow::setIndex(int32_t i) {
  index_ = i;
  // The position comes from the list's layout, so scroller has to be set before this call; without
  // it only the index changes.
  if (RecordListBase* list = scroller.get()) {
    const glm::vec3 at = list->GetPositionByIndex(i);
    ui::RectTransform::Of(gameObject()).setAnchoredPosition({at.x, at.y});
  }
}

// The blank picture alone is not enough: a row with a grid index still counts as filled.
bool RecRow::IsNull() const { return Item::PictureName(sprite) == "alpha0" && gridIndex < 0; }

std::string RecRow::getStatusStr(int32_t status) { return status == 0 ? "未审核" : "销售中"; }

void RecRow::SetItem(const RecItemData& data) {
  proId = data.id;
  dataID = data.id;
  putText(text_name, data.prodName);
  putText(text_num, std::to_string(data.num));
  putText(text_price, std::to_string(data.gold) + "金" + std::to_string(data.money) + "铜");
  putText(text_time, data.time);
  putText(text_status, getStatusStr(data.status));
  putText(text_buyer, data.buyer);
  // The texts at once; a record's picture may come later.
  showPicture(data.sprite);
}

void RecRow::showPicture(const std::shared_ptr<ui::Sprite>& picture) {
  sprite = picture;
  if (ui::Image* img = imgItem.get()) {
    img->sprite = picture;
    // Without a picture the image is switched off, so a reused row does not show the former
    // record's picture while the new one loads.
    img->setEnabled(picture != nullptr);
  }
}

void RecRow::SetNull() {
  ItemBase::Clear();
  gridIndex = -1;
  sprite = Item::LookSprite(kEmptyLook);
  if (ui::Image* img = imgItem.get()) {
    img->sprite = sprite;
    img->setEnabled(true);
  }
}

void RecRow::take_off() {
  std::optional<Json> reply;
  try {
    // The row stays until the reply is in. An exception gives a toast and keeps the record; only a
    // reply with content removes it.
    reply = HttpHelper::GetResponseString(
        HttpHelper::CreatePostHttpResponse("/invoke/itemshop/clothing_take_off", {{"Token", BaseData::uuid}, {"id", proId}}, 5));
  } catch (const std::exception& e) {
    Log4U::LogWarning("clothing_take_off: ", e.what());
    ResultTips::ShowToastUI(kNoReply, nullptr, RichText::HexColor::White);
    return;
  }
  if (!reply) return;  // the server's refusal was shown
  if (RecordListBase* list = scroller.get()) list->removeRecord(proId);
}

void RecordListBase::Start() {
  itemList.clear();
  unuseList.clear();
  // The records must be in before the first layout below, which creates no rows while the total
  // count is 0.
  getItems();
  if (ui::ScrollRect* s = scroll.get()) {
    s->horizontal = layout.direction == CellGridLayout::Direction::Horizontal;
    s->vertical = layout.direction == CellGridLayout::Direction::Vertical;
    engine::Ref<RecordListBase> self = this;
    s->onValueChanged.AddListener([self](glm::vec2 v) {
      if (RecordListBase* list = self.get()) list->OnValueChanged(v.x, v.y);
    });
  }
  OnValueChanged(0, 0);
}

void RecordListBase::getItems() {
  Json reply;
  try {
    reply = HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(path(), {{"Token", BaseData::uuid}}, 5));
  } catch (const std::exception& e) {
    // A failed request, like a reply without a "list" array, leaves the records already held as
    // they are.
    Log4U::LogWarning(path(), ": ", e.what());
    return;
  }
  auto list = reply.is_object() ? reply.find("list") : reply.end();
  if (!reply.is_object() || list == reply.end() || !list->is_array()) return;
  allItemData.clear();
  for (const Json& r : *list) {
    if (!r.is_object()) continue;
    RecItemData d;
    d.id = intOf(r, "id");
    d.prodName = textOf(r, "name");
    d.money = intOf(r, "money");
    d.gold = intOf(r, "gold");
    // Sale records carry their count under another key than goods still on offer, and only they
    // name a buyer.
    d.num = intOf(r, saleRecords() ? "sale_amount" : "amount");
    d.status = intOf(r, "status");
    d.time = textOf(r, "at_time");
    if (saleRecords()) d.buyer = textOf(r, "nickname");
    allItemData.push_back(std::move(d));
  }
  setItemTotalCount(static_cast<int32_t>(allItemData.size()));
}

void RecordListBase::setItemTotalCount(int32_t n) {
  itemTotalCount_ = n;
  UpdateContentSize();
}

void RecordListBase::UpdateContentSize() {
  if (ui::RectTransform* c = content.get()) c->setSizeDelta(layout.contentSize(itemTotalCount_, c->sizeDelta()));
}

int32_t RecordListBase::GetCurIndex() const {
  const ui::RectTransform* c = content.get();
  return c ? layout.firstVisibleRow(c->anchoredPosition()) : 0;
}

glm::vec3 RecordListBase::GetPositionByIndex(int32_t i) const {
  const glm::vec2 p = layout.cellPosition(i);
  return {p.x, p.y, 0};
}

RecRow* RecordListBase::rowAt(int32_t i) const {
  for (const auto& r : itemList)
    if (RecRow* row = r.get(); row && row->Index() == i) return row;
  return nullptr;
}

// Ignores the scroll values passed in and works from the content's position. With 5 rows shown and
// row 3 first, rows 3 to 7 are wanted: 1 and 2 are retired, and rowAt keeps those already there
// from being made twice.
void RecordListBase::OnValueChanged(float, float) {
  const int32_t cur = GetCurIndex();
  // The sale records move on only when the first row in view changed.
  if (saleRecords() && (cur < 0 || cur == index)) return;
  index = cur;
  const int32_t last = cur + layout.itemShowCount - 1;
  // Rows are retired only once a full view of them exists; a shorter set is simply added to.
  if (static_cast<int32_t>(itemList.size()) >= layout.itemShowCount) {
    // A partition rather than a removal, because the rows moved to the end must remain valid to go
    // into the reuse list. References to destroyed rows land there too and are dropped.
    auto out = std::stable_partition(itemList.begin(), itemList.end(), [&](const engine::Ref<RecRow>& r) {
      RecRow* row = r.get();
      return row && row->Index() >= cur && row->Index() <= last;
    });
    for (auto it = out; it != itemList.end(); ++it)
      if (RecRow* row = it->get()) {
        row->gameObject().SetActive(false);
        unuseList.push_back(*it);
      }
    itemList.erase(out, itemList.end());
  }
  // The first index may be negative when the list is pulled past its start, so it is raised to 0.
  for (int32_t i = std::max(cur, 0); i <= last && i < itemTotalCount_; ++i)
    if (!rowAt(i)) CreateOneItem(i);
}

void RecordListBase::CreateOneItem(int32_t i) {
  if (i < 0 || i >= static_cast<int32_t>(allItemData.size())) return;
  Log4U::LogInfo("row ", i);
  RecRow* row = nullptr;
  // Rows destroyed while waiting for reuse are skipped; a new one is instantiated only when none
  // is left.
  while (!row && !unuseList.empty()) {
    row = unuseList.front().get();
    unuseList.pop_front();
  }
  if (!row) {
    engine::GameObject* made = content.get() ? ui::Prefabs::Instantiate(rowPrefab, &content->gameObject()) : nullptr;
    row = made ? made->GetComponent<RecRow>() : nullptr;
    if (!row) return;
  }
  row->gameObject().SetActive(true);
  // Set before setIndex, which asks the scroller for the position.
  row->scroller = this;
  row->setIndex(i);
  RecItemData& record = allItemData[static_cast<size_t>(i)];
  auto known = pictures().find(record.id);
  if (known != pictures().end()) record.sprite = known->second;
  // One row an index, its own record's texts at once; the picture follows.
  row->SetItem(record);
  itemList.push_back(row);
  if (known == pictures().end()) StartCoroutine(loadSprite(row, i, record.id));
}

// Fetches a record's picture unless it is already held, then gives it to the records with that id
// and to the row. A failed download stores nothing, so the next row made for the record tries
// again.
engine::Task RecordListBase::loadSprite(engine::Ref<RecRow> row, int32_t i, int32_t id) {
  if (!pictures().contains(id)) {
    auto download = DownloadHandle::Start(
        HttpHelper::getWebResURL("item_diy/" + std::to_string(id / 1000) + "/" + std::to_string(id) + ".htm"));
    co_await download->wait();
    if (!download->hasError())
      if (auto picture = download->texture()) pictures()[id] = ui::Sprite::FromTexture(picture);
  }
  auto known = pictures().find(id);
  if (known == pictures().end()) co_return;  // no picture: the row keeps its texts
  for (auto& record : allItemData)
    if (record.id == id) record.sprite = known->second;
  // A row reused for another record meanwhile keeps that one's picture.
  if (RecRow* r = row.get(); r && r->Index() == i && r->proId == id && r->gameObject().activeSelf()) r->showPicture(known->second);
}

// Removing a record shifts the index of those behind it: with record 2 gone, the former 3 becomes
// 2. So the rows are all retired and laid out again instead of hiding just one. An unknown id
// changes nothing.
void RecordListBase::removeRecord(int32_t id) {
  auto it = std::find_if(allItemData.begin(), allItemData.end(), [id](const RecItemData& r) { return r.id == id; });
  if (it == allItemData.end()) return;
  allItemData.erase(it);
  for (auto& r : itemList)
    if (RecRow* row = r.get()) {
      row->gameObject().SetActive(false);
      unuseList.push_back(r);
    }
  itemList.clear();
  setItemTotalCount(static_cast<int32_t>(allItemData.size()));
  // Makes the first visible row count as changed; otherwise the sale records would return early
  // and stay without rows.
  index = -1;
  OnValueChanged(0, 0);
}

}  // namespace lumivale::InventorySystem
