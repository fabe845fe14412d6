/*
 * Shows the tooltip of a worn item and runs its actions: taking it off, repairing it and opening
 * its maker's profile. Awake registers the tooltip with BagSlots as a set of callbacks. SetToolTip
 * stores the entry, the maker's id and a suit's parts, which the actions read later, so it has to
 * come first. takeOff changes the grids and the avatars before it asks the server, and passes
 * along a callback that reverses those changes.
 */
#include "inventory/tool_tip_setting2.h"

#include "core/dialogs/single_instance.h"
#include "core/host/host_message.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "engine/debug_log.h"
#include "inventory/bag_scene_manager.h"
#include "inventory/bag_slots.h"
#include "inventory/item_grid.h"
#include "inventory/item_grid2.h"
#include "inventory/tool_tip_setting.h"
#include "scene/spawn_point_hero.h"
#include "ui/rect_transform.h"

namespace lumivale::InventorySystem {

namespace {

void put(const engine::Ref<ui::Text>& t, const std::string& v) {
  if (ui::Text* text = t.get()) text->setText(v);
}
void shown(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.get()) g->SetActive(on);
}

// Sends the item as JSON to the bag view and to the hero, whichever of them exist. An exception
// from the hero is logged and goes no further, so takeOff still reaches its server request.
void avatars(const ProdutItem& item, bool add) {
  const std::string json = item.toJson().dump();
  if (BagSceneManager* view = BagSceneManager::Instance.get()) add ? view->AddElement(json) : view->DelElement(json);
  if (SpawnPointHero* hero = SpawnPointHero::instance.get()) {
    try {
      add ? hero->AddElement(json) : hero->DelElement(json);
    } catch (const std::exception& e) {
      engine::Debug::LogWarning(std::string("avatar: ") + e.what());
    }
  }
}

// What taking off changes on the avatars, or (undo) puts back.
void changeLooks(const ProdutItem& item, const std::vector<ProdutItemPtr>& parts, bool add) {
  BagSceneManager* view = BagSceneManager::Instance.get();
  if (item.category_id == 40401 || item.category_id == 40204) {
    // For 40401 the whole sp_id names the effect, for 40204 only its first three characters:
    // "123456" gives "123". Effects go to the bag view alone, not to the hero.
    const std::string effect = item.category_id == 40401 ? item.sp_id : item.sp_id.substr(0, 3);
    if (view) add ? view->AddEffect(item.item_id, effect) : view->DelEffect(item.item_id, effect);
  } else if (item.category_id == 100) {
    // A suit changes nothing by itself; its parts go on or off one by one, and an empty list
    // changes nothing.
    for (const ProdutItemPtr& p : parts) avatars(*p, add);
  } else {
    avatars(item, add);
  }
}

}  // namespace

void ToolTipSetting2::Awake() {
  if (!ClaimSingleInstance(Instance, this)) return;
  // The callbacks check this reference on every call instead of holding a bare pointer, because
  // OnDestroy leaves the BagSlots entry in place.
  engine::Ref<ToolTipSetting2> self = this;
  BagSlots::slots().tooltips["ToolTipSetting2"] = BagSlots::TooltipPanel{
      [self] { return self.get() != nullptr; },
      [self] { return self.get() ? self->size() : glm::vec2(0); },
      [self](const TooltipData& d, const ItemData& e) {
        if (auto* s = self.get()) s->SetToolTip(d, e);
      },
      [self](glm::vec2 p) {
        if (auto* s = self.get()) s->Show(p);
      },
      [self] {
        if (auto* s = self.get()) s->Hide();
      }};
}

void ToolTipSetting2::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

glm::vec2 ToolTipSetting2::size() const {
  engine::GameObject* panel = toolTip.get();
  return panel ? ui::RectTransform::Of(*panel).size() : glm::vec2(0);
}

void ToolTipSetting2::Show(glm::vec2 screenPos) {
  engine::GameObject* panel = toolTip.get();
  if (!panel) return;
  ui::RectTransform::Of(*panel).setAnchoredPosition(screenPos);
  panel->SetActive(true);
}

void ToolTipSetting2::Hide() { shown(toolTip, false); }

void ToolTipSetting2::SetToolTip(const TooltipData& data, const ItemData& entry) {
  put(title, data.name);
  put(type, data.type);
  put(design, data.design);
  make_id = data.maker_id;
  put(timeout, data.timeout);
  put(price, data.price);
  // Keeps the first ten characters, the length of a year-month-day date; shorter text is shown
  // whole.
  put(make_date, data.make_date.size() >= 10 ? data.make_date.substr(0, 10) : data.make_date);
  put(property, data.property);
  const ProdutItem* item = entry.proItem.get();
  // Both conditions are needed: a duration of -1 with a max_duration of 30 shows the button, while
  // a duration of 5, a max_duration of 0 or a missing record hides it.
  shown(clearBtn, item && item->duration == -1 && item->max_duration > 0);
  if (ui::Text* t = text_bind.get()) t->gameObject().SetActive(item && item->bind == 1);
  itemData = entry;
  // Emptied before the suit test, so the parts of the suit shown before do not linger when the
  // next item is a single piece.
  clothsetItems.clear();
  if (item && item->category_id == 100) {
    shown(clothset_panel, true);
    shown(decription_panel, false);
    clothsetItems = ToolTipSetting::suitParts(item->custom_def);
    for (const ProdutItemPtr& part : clothsetItems) {
      if (part->is_diy == 1) StartCoroutine(part->loadImage());
      StartCoroutine(part->loadSprite());
      // Set as soon as the loads are started, not when they finish.
      part->isLoaded = true;
    }
  } else {
    shown(clothset_panel, false);
    shown(decription_panel, true);
    put(describe, data.introduction);
  }
}

void ToolTipSetting2::takeOff() {
  // Copied, because SetToolTip can replace itemData with another item before the refusal callback
  // runs; the parts are copied below for the same reason.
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
  const std::vector<ProdutItemPtr> parts = clothsetItems;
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

// Asks for the repair of this one item, then empties the worn list and has the bag view load
// again. The catch only logs, so the reload also runs after a failed request.
void ToolTipSetting2::clear() {
  try {
    auto response = HttpHelper::CreatePostHttpResponse("/invoke/shop/repair", {{"Token", BaseData::uuid}, {"items", itemData.id}}, 5);
    (void)response;
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("repair: ") + e.what());
  }
  if (ItemGrid2* worn = ItemGrid2::Instance.get()) worn->allItemData = ItemMap{};
  if (BagSceneManager* view = BagSceneManager::Instance.get()) {
    view->LoadItems(1, true, true);
    view->updateOutDateItem();
  }
  if (SpawnPointHero* hero = SpawnPointHero::instance.get()) hero->updateOutDateItem();
}

void ToolTipSetting2::viewInfo() {
  engine::Debug::Log("showOtherInfo" + std::to_string(make_id));
  // Uses the maker's id that SetToolTip stored, not one read from the entry.
  HostMessage::showOtherInfo(make_id);
}

}  // namespace lumivale::InventorySystem
