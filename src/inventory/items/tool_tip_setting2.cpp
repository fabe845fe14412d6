/*
 * Fills the tooltip of a worn item and carries out its two actions. SetToolTip keeps the shown
 * entry in itemData, which takeOff and clear then act on, so it has to run before them. takeOff
 * changes the bag, the worn grid and the avatars at once and tells the server last, with a
 * callback that reverses those changes; clear posts the repair, then empties the worn list and
 * asks for the items again.
 */
#include "inventory/items/tool_tip_setting2.h"

#include "core/dialogs/single_instance.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "engine/debug_log.h"
#include "inventory/bag/bag_scene_manager.h"
#include "inventory/bag/item_grid.h"
#include "inventory/bag/item_grid2.h"
#include "inventory/items/tool_tip_setting.h"
#include "scene/avatars/spawn_point_hero.h"

namespace lumivale::InventorySystem {

namespace {

// What taking off changes on the avatars, or (undo) puts back.
void changeLooks(const ProdutItem& item, const std::vector<ProdutItemPtr>& parts, bool add) {
  BagSceneManager* view = BagSceneManager::Instance.get();
  // These two categories are effects keyed by item_id; 40204 passes just the first three
  // characters of sp_id, so "abc12" goes in as "abc".
  if (item.category_id == 40401 || item.category_id == 40204) {
    const std::string effect = item.category_id == 40401 ? item.sp_id : item.sp_id.substr(0, 3);
    if (view) add ? view->AddEffect(item.item_id, effect) : view->DelEffect(item.item_id, effect);
  } else if (item.category_id == 100) {
    for (const ProdutItemPtr& p : parts) itemToAvatars(*p, add);
  } else {
    itemToAvatars(item, add);
  }
}

}  // namespace

void ToolTipSetting2::Awake() {
  ClaimSingleInstance(Instance, this);
}

void ToolTipSetting2::OnDestroy() {
  // A duplicate being destroyed must not clear the reference to the live panel.
  if (Instance.get() == this) Instance = nullptr;
}

void ToolTipSetting2::SetToolTip(const TooltipData& data, const ItemData& entry) {
  putText(title, data.name);
  putText(type, data.type);
  setDesign(data);
  putText(timeout, data.timeout);
  putText(price, data.price);
  putText(make_date, dayOf(data.make_date));
  putText(property, data.property);
  const ProdutItem* item = entry.proItem.get();
  // Repair is offered when duration is exactly -1 and max_duration is above zero; an entry without
  // proItem hides both objects.
  showObject(clearBtn, item && item->duration == -1 && item->max_duration > 0);
  showObject(text_bind, item && item->bind == 1);
  itemData = entry;
  showPartsOrDescription(item, data);
}

void ToolTipSetting2::takeOff() {
  // A copy, because the callback below may run after the tooltip has moved on to another item.
  const ItemData entry = itemData;
  const ProdutItemPtr item = entry.proItem;
  if (!item) return;
  if (ItemGrid* bag = ItemGrid::Instance.get()) {
    bag->AddLeftToRightItem(ItemType::Bag, entry);
    bag->Refresh();
    if (ui::Toggle* t = bagToggle.get()) t->setIsOn(true);
  }
  if (ItemGrid2* worn = ItemGrid2::Instance.get()) {
    worn->RemoveItem(entry.id);
    worn->Refresh(false);
  }
  std::vector<ProdutItemPtr> parts = clothsetItems;
  // The suit's custom_def is consulted just when clothsetItems is empty.
  if (item->category_id == 100 && parts.empty()) parts = suitParts(item->custom_def);
  changeLooks(*item, parts, false);
  // A refused take-off puts the item back on.
  ToolTipSetting::updateServer(2, item->item_id, [entry, parts] {
    if (ItemGrid* bag = ItemGrid::Instance.get()) {
      bag->RemoveItem(ItemType::Bag, entry.id);
      bag->Refresh();
    }
    if (ItemGrid2* worn = ItemGrid2::Instance.get()) {
      worn->AddItem(entry);
      worn->Refresh(false);
    }
    if (entry.proItem) changeLooks(*entry.proItem, parts, true);
  });
}

void ToolTipSetting2::clear() {
  try {
    auto response = HttpHelper::CreatePostHttpResponse("/invoke/shop/repair", {{"Token", BaseData::uuid}, {"items", itemData.id}}, 5);
    (void)response;
  } catch (const std::exception& e) {
    // A failed request is logged and the reload below still runs.
    engine::Debug::LogWarning(std::string("repair: ") + e.what());
  }
  if (ItemGrid2* worn = ItemGrid2::Instance.get()) worn->allItemData = ItemMap{};
  if (BagSceneManager* view = BagSceneManager::Instance.get()) {
    view->LoadItems(1, true, true);
    view->updateOutDateItem();
  }
  if (SpawnPointHero* hero = SpawnPointHero::instance.get()) hero->updateOutDateItem();
}

}  // namespace lumivale::InventorySystem
