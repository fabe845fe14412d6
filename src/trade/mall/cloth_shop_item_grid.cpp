/*
 * Shows one page of the clothing mall for a category and a sex. The methods behind tabs and paging
 * set currentType, currentSex and page and then call loadShopItems, which waits for the reply,
 * rebuilds products_ and fills the cells. A productPicture coroutine per product then brings its
 * picture, from clothResMap or by download. generation_ tells such a coroutine whether its page is
 * still the one shown.
 */
#include "trade/mall/cloth_shop_item_grid.h"

#include <algorithm>

#include "core/dialogs/single_instance.h"
#include "core/state/base_data.h"
#include "core/web/download_handle.h"
#include "core/web/http_helper.h"
#include "scene/panels/action_cell.h"
#include "trade/shops/cloth_shop_manager.h"
#include "trade/shops/shop_dialogs.h"

namespace lumivale::InventorySystem {

namespace {

ProdutItemPtr productPart(const Json& e) {
  auto item = std::make_shared<ProdutItem>();
  item->item_id = replyInt(e, "id");
  // Each member only when the element gives it: the record's own default stays otherwise.
  if (e.contains("fma_id")) item->fma_id = replyInt(e, "fma_id");
  if (e.contains("fm_id")) item->fm_id = replyInt(e, "fm_id");
  if (e.contains("sp_id")) item->sp_id = replyText(e, "sp_id");
  if (e.contains("is_diy")) item->is_diy = replyInt(e, "is_diy");
  if (e.contains("dress_sex")) item->dress_sex = replyInt(e, "dress_sex");
  if (e.contains("category_id")) item->category_id = replyInt(e, "category_id");
  if (e.contains("make_date")) item->make_date = replyText(e, "make_date");
  return item;
}

}  // namespace

void ClothShopItemGrid::Awake() { ClaimSingleInstance(Instance, this); }

void ClothShopItemGrid::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void ClothShopItemGrid::ShowItems() {
  page = 1;
  loadShopItems(static_cast<int>(currentType), static_cast<int>(currentSex), page);
}

// Sex comes first here but category first in loadShopItems; both are plain ints, so a swap would
// compile unnoticed.
void ClothShopItemGrid::ShowItems(int sexType, int type, int p) {
  currentSex = static_cast<SexType>(sexType);
  currentType = static_cast<ClothItemType>(type);
  page = p;
  loadShopItems(type, sexType, p);
}

void ClothShopItemGrid::ShowItems(int typeIndex) {
  if (typeIndex == static_cast<int>(currentType)) return;
  currentType = static_cast<ClothItemType>(typeIndex);
  // Page numbers count within one category and sex, so a new tab starts again at the first page.
  page = 1;
  loadShopItems(typeIndex, static_cast<int>(currentSex), page);
}

void ClothShopItemGrid::ShowSexItems(int sexIndex) {
  if (sexIndex == static_cast<int>(currentSex)) return;
  if (ClothShopManager* room = ClothShopManager::Instance.get()) room->ChangeCharacter(characterOfSexTab(sexIndex));
  currentSex = static_cast<SexType>(sexIndex);
  page = 1;
  loadShopItems(static_cast<int>(currentType), sexIndex, page);
}

void ClothShopItemGrid::NextPage() {
  // On page 3 of 3 the clamp turns 4 back into 3 and nothing is requested. The inner max keeps the
  // upper bound at 1 or more, as clamp needs a range that is not reversed.
  const int32_t next = std::clamp(page + 1, 1, std::max(pageSum, 1));
  if (next == page) return;
  page = next;
  loadShopItems(static_cast<int>(currentType), static_cast<int>(currentSex), page);
}

void ClothShopItemGrid::PrevPage() {
  // If the page count has shrunk to 2 while page 5 is shown, this goes to page 2 rather than 4.
  const int32_t prev = std::clamp(page - 1, 1, std::max(pageSum, 1));
  if (prev == page) return;
  page = prev;
  loadShopItems(static_cast<int>(currentType), static_cast<int>(currentSex), page);
}

void ClothShopItemGrid::loadShopItems(int category, int sex, int p) {
  auto reply = postAndRead("/invoke/itemshop/get_clothing_mall",
                           {{"Token", BaseData::uuid}, {"category_id", category}, {"sex", sex}, {"page", p}}, kNoReply);
  // Without a reply, or with one that has no list, the products and cells stay as they were.
  if (!reply) return;
  if (reply->contains("total_page")) pageSum = replyInt(*reply, "total_page", pageSum);
  auto list = reply->find("list");
  if (list == reply->end() || !list->is_array()) return;
  // Raised only when a new list is in hand, so a failed request does not cut off pictures still on
  // their way to the page shown.
  ++generation_;
  products_.clear();
  for (const Json& e : *list) {
    if (!e.is_object()) continue;
    auto record = std::make_shared<ClothItemData>();
    record->id = replyInt(e, "id");
    record->num = replyInt(e, "amount");
    record->remindNum = replyInt(e, "on_sale");
    record->prodName = replyText(e, "name");
    record->money = replyInt(e, "money");
    record->gold = replyInt(e, "gold");
    record->authorName = replyText(e, "maker_name");
    record->itemType = static_cast<ClothItemType>(replyInt(e, "category_id"));
    record->sex = static_cast<SexType>(replyInt(e, "dress_sex"));
    if (auto parts = e.find("item_list"); parts != e.end() && parts->is_array())
      for (const Json& part : *parts) {
        if (!part.is_object()) continue;
        ProdutItemPtr item = productPart(part);
        if (item->is_diy == 1) {
          StartCoroutine(item->loadImage());
          // Says that the load has been started, not that the picture has arrived.
          item->isLoaded = true;
        }
        record->proItems.push_back(std::move(item));
      }
    products_.push_back(record);
  }
  // The page's products at once, their pictures as they come; the cells past them go.
  const size_t cells = std::min(itemList.size(), itemGridList.size());
  for (size_t k = 0; k < cells; ++k) {
    ShopItem* cell = itemList[k].get();
    engine::GameObject* slot = itemGridList[k].get();
    const bool shown = k < products_.size() && k < static_cast<size_t>(maxShowSum);
    if (slot) slot->SetActive(shown);
    if (!cell) continue;
    if (!shown) {
      cell->SetNull();
      continue;
    }
    auto& record = products_[k];
    // Set before SetItem, so a product seen earlier appears with its picture at once.
    if (auto known = clothResMap.find(record->id); known != clothResMap.end()) record->sprite = known->second;
    cell->SetItem(*record);
  }
  // Started after the cells are filled, because productPicture compares the cell's itemid with its
  // product. Products beyond the cells get their pictures stored too.
  for (size_t k = 0; k < products_.size(); ++k) StartCoroutine(productPicture(products_[k], k, generation_));
}

// Holds its own share of the record, which therefore outlives products_ being cleared during the
// wait.
engine::Task ClothShopItemGrid::productPicture(std::shared_ptr<ClothItemData> record, size_t k, int generation) {
  const int32_t id = record->id;
  if (!clothResMap.contains(id)) {
    // Pictures are grouped in folders by thousands: id 12345 is read from item_diy/12/12345.htm.
    auto download =
        DownloadHandle::Start(HttpHelper::getWebResURL("item_diy/" + std::to_string(id / 1000) + "/" + std::to_string(id) + ".htm"));
    co_await download->wait();
    // A failed download stores nothing, so the picture is tried again the next time the product is
    // listed.
    if (!download->hasError())
      if (auto picture = download->texture()) clothResMap[id] = ui::Sprite::FromTexture(picture);
  }
  auto known = clothResMap.find(id);
  if (known == clothResMap.end()) co_return;  // no picture: the cell keeps the product without one
  record->sprite = known->second;
  // A picture that comes after the page changed belongs to no cell any more.
  if (generation != generation_ || k >= itemList.size() || k >= static_cast<size_t>(maxShowSum)) co_return;
  // The id is checked as well, so that a picture never lands on a cell that holds another product.
  if (ShopItem* cell = itemList[k].get(); cell && cell->itemid == id) cell->showProductPicture(record->sprite);
}

}  // namespace lumivale::InventorySystem
