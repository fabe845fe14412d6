/*
 * Holds the bag's entries in one map per tab and draws one page of them into a fixed list of
 * cells. ShowItems does all the drawing and records the tab and page in view; paging, swiping and
 * Refresh end in it. AddItem and the removals by id change only the maps, so a caller has to
 * redraw afterwards. Tidying and buying capacity empty the maps and have BagSceneManager load them
 * again, while unpacking a suit removes it and starts one coroutine per part.
 */
#include "inventory/bag/item_grid.h"

#include <stdexcept>

#include "core/bus/body_reader.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/state/base_data.h"
#include "core/web/download_handle.h"
#include "core/web/http_helper.h"
#include "core/web/http_tool.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "inventory/bag/bag_panel_controls.h"
#include "inventory/bag/bag_scene_manager.h"
#include "core/records/item_entry_reader.h"

namespace lumivale::InventorySystem {

namespace {
const std::string kWhite = "<color=#ffffffff>";

engine::Transform* canvasTransform() {
  engine::GameObject* canvas = engine::GameObject::Find("Canvas");
  return canvas ? &canvas->transform() : nullptr;
}
}  // namespace

void ItemGrid::Awake() {
  // A grid that does not get the claim stops here and sets up no tabs.
  if (!ClaimSingleInstance(Instance, this)) return;
  for (ItemType t : {ItemType::Bag, ItemType::Tool, ItemType::Furniture}) {
    // Indexing the map is enough to create the tab's empty entry list.
    allItemData[t];
    currentNumMap[t] = 0;
    maxNumMap[t] = 0;
  }
}

void ItemGrid::Start() { ShowItems(currentType, page); }

void ItemGrid::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

// Pages follow the tab's capacity, not its number of entries, so free cells can be paged to as
// well. The division rounds up: capacity 75 at 35 a page gives 2 + 1 = 3. Zero capacity still
// gives one page, which keeps the clamp ranges in NextPage and PrevPage valid.
int32_t ItemGrid::GetPageSum() {
  const int32_t c = maxNumMap[currentType];
  const int32_t s = maxShowSum;
  if (s <= 0) return 1;
  const int32_t pages = c / s + (c % s != 0 ? 1 : 0);
  return pages == 0 ? 1 : pages;
}

ItemData ItemGrid::AddItem(ItemType type, const ItemData& data) {
  allItemData[type].add(data.id, data);
  return data;
}

ItemData ItemGrid::AddLeftToRightItem(ItemType type, const ItemData& data) {
  ItemMap first;
  first.add(data.id, data);
  // The one-entry map goes in as the leading operand, and the tab's present map is read before the
  // result replaces it.
  allItemData[type] = ItemMap::Merge(std::move(first), &allItemData[type]);
  return data;
}

bool ItemGrid::RemoveItem(ItemType type, int32_t id) { return allItemData[type].remove(id); }

// Unlike the removals by id, this one redraws, and it also brings the given tab into view at the
// current page number.
bool ItemGrid::RemoveItem(ItemType type, const ItemData& data) {
  const bool removed = allItemData[type].remove(data.id);
  ShowItems(type, page);
  return removed;
}

// An id the tab does not hold is a caller error; nothing is lowered.
bool ItemGrid::RemoveItem(ItemType type, int32_t id, int32_t num) { return allItemData[type].removeCount(id, num); }

void ItemGrid::setBagNumStatus(int32_t true_cloth_num, int32_t cloth_grid_num, int32_t true_prop_num,
                               int32_t prop_grid_num, int32_t true_furniture_num, int32_t furniture_grid_num) {
  currentNumMap[ItemType::Bag] = true_cloth_num;
  maxNumMap[ItemType::Bag] = cloth_grid_num;
  currentNumMap[ItemType::Tool] = true_prop_num;
  maxNumMap[ItemType::Tool] = prop_grid_num;
  currentNumMap[ItemType::Furniture] = true_furniture_num;
  maxNumMap[ItemType::Furniture] = furniture_grid_num;
}

// The page counts from 1 and is not clamped here; NextPage and PrevPage clamp it before they call.
void ItemGrid::ShowItems(ItemType type, int32_t p) {
  page = p;
  ClearPanle();
  currentType = type;
  const int32_t s = maxShowSum;
  if (s <= 0) return;
  // Both ends are inclusive: page 2 of 35 covers positions 35 to 69.
  const int32_t first = s * (page - 1), last = s * page - 1;
  const ItemMap& entries = allItemData[type];
  int32_t position = 0, cell = 0;
  for (const auto& [id, data] : entries) {
    if (position >= first) {
      if (position > last) break;
      // The cell list may be shorter than a page or hold dead references; such an entry is not
      // drawn but still uses up its cell number.
      if (cell < static_cast<int32_t>(itemList.size()))
        if (Item* c = itemList[static_cast<size_t>(cell)].get()) {
          c->SetItem(data);
          // The cell gets its position in the whole tab, so the first cell of page 2 holds 35, not
          // 0.
          c->setGridIndex(position);
        }
      ++cell;
    }
    ++position;
  }
  // Gives the rest of the page the empty look. With 40 entries on page 2, j runs from 40 to 69 and
  // fills cells 5 to 34; on a full page the loop does not run.
  for (int32_t j = std::max(static_cast<int32_t>(entries.size()), first); j <= last; ++j) {
    const size_t at = static_cast<size_t>(j % s);
    if (at < itemList.size())
      if (Item* c = itemList[at].get()) c->SetNull();
  }
}

void ItemGrid::ClearPanle() {
  for (auto& c : itemList)
    if (Item* cell = c.get()) cell->Clear();
}

void ItemGrid::SetNull() {
  for (auto& c : itemList)
    if (Item* cell = c.get()) cell->SetNull();
}

void ItemGrid::NextPage() {
  // On the last page the clamp returns the current page, so nothing is redrawn.
  const int32_t next = std::clamp(page + 1, 1, GetPageSum());
  if (next != page) ShowItems(currentType, next);
}

void ItemGrid::PrevPage() {
  const int32_t prev = std::clamp(page - 1, 1, GetPageSum());
  if (prev != page) ShowItems(currentType, prev);
}

void ItemGrid::OnBeginDrag(ui::PointerEventData& eventData) { _startPoint = eventData.position; }

void ItemGrid::OnEndDrag(ui::PointerEventData& eventData) {
  // Only the sideways distance counts, and it must exceed 50 pixels. A drag from x 300 to 240
  // gives -60 and turns to the next page; to the right goes back.
  const float d = eventData.position.x - _startPoint.x;
  if (d > kSwipePixels) PrevPage();
  else if (d < -kSwipePixels) NextPage();
}

void ItemGrid::emptyAndReload() {
  SetNull();
  // Clears the lists but keeps the tab keys. Until the scene manager has loaded the items again,
  // the tabs have no entries.
  for (auto& [type, entries] : allItemData) entries.clear();
  if (BagSceneManager* view = BagSceneManager::Instance.get()) view->LoadItems(2, false, false);
}

void ItemGrid::autoRefresh() {
  ResultTips::ShowToastUINoDestrory("整理中...", canvasTransform(), kWhite);
  // The reply can come after the grid is destroyed, so the callback holds a reference it can test
  // instead of a bare this.
  engine::Ref<ItemGrid> self = this;
  HttpTool::GetInstance()->Post("/invoke/item/tidy_up_bag", {{"Token", BaseData::uuid}},
                                [self](const std::optional<std::string>& reply) {
                                  // Comes before every return, so the waiting toast goes away
                                  // whether the request worked or not.
                                  ResultTips::DestroryGToast();
                                  ItemGrid* grid = self.get();
                                  if (!grid || !reply) return;
                                  try {
                                    // The callback receives only the body, so it is paired with
                                    // status 200 to suit the helper that parses responses.
                                    Json json = HttpHelper::GetJsonDataFromResponse({200, *reply});
                                    if (HttpHelper::ShowReplyError(json)) return;
                                  } catch (const std::exception& e) {
                                    engine::Debug::LogWarning(std::string("tidy_up_bag: ") + e.what());
                                    return;
                                  }
                                  grid->emptyAndReload();
                                });
}

void ItemGrid::openExtendTip() {
  // An open dialog is reused; otherwise the opener on this object creates one.
  if (!GridOpenTips::Instance.get())
    if (auto* opener = gameObject().GetComponent<Pavoni::PopupOpener>()) opener->OpenPopup();
  // The amount grows with the pages of the current tab: 3 pages give 3 * 200 + 600 = 1200.
  if (GridOpenTips* tips = GridOpenTips::Instance.get()) tips->setGoldText(std::to_string(GetPageSum() * 200 + 600));
}

engine::Task ItemGrid::extend_cap() {
  co_await engine::nextFrame();
  // Started on the capacity dialog: the grid may have gone with its panel meanwhile.
  if (ItemGrid::Instance.get() != this) co_return;
  // The server's number for the tab: clothes 0, props 1, furniture 2. ItemGrid2 sends 3 to the
  // same endpoint for worn clothes.
  int32_t bagType = 0;
  if (currentType == ItemType::Tool) bagType = 1;
  else if (currentType == ItemType::Furniture) bagType = 2;
  std::optional<Json> reply;
  try {
    reply = HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse(
        "/invoke/item/increase_item_grid", {{"Token", BaseData::uuid}, {"bagType", bagType}}, 5));
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("increase_item_grid: ") + e.what());
    co_return;
  }
  if (!reply) co_return;  // the error was shown
  ResultTips::ShowToastUI("扩容成功", nullptr, kWhite);
  try {
    // A reply without gridNum keeps the known capacity. An exception here is only logged, so the
    // reload below still runs.
    maxNumMap[currentType] = BodyReader(*reply).optInt("gridNum", maxNumMap[currentType]);
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("increase_item_grid: ") + e.what());
  }
  emptyAndReload();
}

void ItemGrid::destroyPkg(const std::any& itemId) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, and it needs
  // the exact type. The second test matters only where int32_t is not int.
  if (const auto* id = std::any_cast<int32_t>(&itemId)) destroyPkg(*id);
  else if (const auto* idl = std::any_cast<int>(&itemId)) destroyPkg(static_cast<int32_t>(*idl));
  else engine::Debug::LogWarning("destroyPkg: the suit id is not an int");
}

void ItemGrid::destroyPkg(int32_t itemId) {
  std::optional<Json> reply;
  try {
    reply = HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse(
        "/invoke/model/get_items_from_suit", {{"Token", BaseData::uuid}, {"item_id", itemId}}, 5));
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("get_items_from_suit: ") + e.what());
    return;
  }
  // An error reply was shown; the suit stays in the bag until it is really unpacked.
  if (!reply) return;
  RemoveItem(ItemType::Bag, itemId);
  auto list = reply->find("item_list");
  if (list == reply->end() || !list->is_array()) return;
  // Each part loads in its own coroutine, so parts enter the bag in the order their downloads
  // finish, not in list order.
  ItemEntryReader::forEachEntry(*list, "get_items_from_suit", [this](const BodyValue& entry) {
    StartCoroutine(suitPartLoader(ItemEntryReader::readSuitPart(entry)));
  });
}

engine::Task ItemGrid::suitPartLoader(ProdutItemPtr part) {
  auto download = DownloadHandle::Start(part->getResPath(".htm"));
  co_await download->wait();
  // A failed download skips only the decoding; the part is still added to the bag.
  if (!download->hasError()) part->cssDecode(*download, 2);
  ItemData entry = BuildItemData(part);
  const auto gridExists = [] { return ItemGrid::Instance.get() != nullptr; };
  // The download may outlast the grid's instance, so the part waits for one and is then added
  // through Instance, not through this.
  co_await engine::until(gridExists);
  ItemGrid::Instance->AddItem(ItemType::Bag, entry);
  ItemGrid::Instance->Refresh();
}

}  // namespace lumivale::InventorySystem
