/*
 * Holds the shared behaviour of the tooltip panels and the helpers that fill them. At boot
 * RegisterTooltipSlots enters each panel type in BagSlots, and the calls made there find the open
 * panel through its Instance and reach its size, SetToolTip, Show and Hide. setDesign and
 * showPartsOrDescription fill the parts of a panel that need more than a plain text. A suit's
 * pictures arrive later, through one coroutine for each part that has a slot.
 */
#include "inventory/items/item_tooltip_panel.h"

#include "core/host/host_message.h"
#include "core/widgets/text_under_line.h"
#include "engine/debug_log.h"
#include "inventory/bag/bag_scene_manager.h"
#include "inventory/bag/bag_slots.h"
#include "inventory/bag/item.h"
#include "inventory/items/dress_item_grid.h"
#include "inventory/items/tool_tip_setting.h"
#include "inventory/items/tool_tip_setting2.h"
#include "core/records/item_entry_reader.h"
#include "scene/avatars/spawn_point_hero.h"
#include "ui/rect_transform.h"

namespace lumivale::InventorySystem {

void putText(const engine::Ref<ui::Text>& t, const std::string& v) {
  if (ui::Text* text = t.get()) text->setText(v);
}
void showObject(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.get()) g->SetActive(on);
}
void showObject(const engine::Ref<ui::Text>& t, bool on) {
  if (ui::Text* text = t.get()) text->gameObject().SetActive(on);
}

// A 19-character date and time keeps its first 10 characters; a shorter text comes back whole, as
// substr is not needed.
std::string dayOf(const std::string& date) { return date.size() < 10 ? date : date.substr(0, 10); }

void itemToAvatars(const ProdutItem& item, bool add) {
  // Both avatars get the same JSON text, so the item is serialised once.
  const std::string json = item.toJson().dump();
  if (BagSceneManager* view = BagSceneManager::Instance.get()) add ? view->AddElement(json) : view->DelElement(json);
  if (SpawnPointHero* hero = SpawnPointHero::instance.get()) {
    try {
      add ? hero->AddElement(json) : hero->DelElement(json);
    } catch (const std::exception& e) {
      // A failure of the scene's avatar is logged and stops here, so the caller carries on.
      engine::Debug::LogWarning(std::string("avatar: ") + e.what());
    }
  }
}

std::vector<ProdutItemPtr> ItemTooltipPanel::suitParts(const std::string& customDef) {
  std::vector<ProdutItemPtr> parts;
  // With exceptions turned off, unreadable text parses to a discarded value. That is not an array,
  // so it gives an empty list, as does valid JSON of another kind.
  Json list = Json::parse(customDef, nullptr, false);
  if (!list.is_array()) return parts;
  ItemEntryReader::forEachEntry(list, "custom_def", [&](const BodyValue& e) { parts.push_back(ItemEntryReader::readPlain(e)); });
  return parts;
}

void ItemTooltipPanel::registerSlot(const char* name, ItemTooltipPanel* (*instance)()) {
  // The lambdas keep the function, not a panel pointer, and ask it at every call. The slot can
  // therefore be filled before any panel exists and stays valid when panels come and go; without
  // one, size is zero and the other calls do nothing.
  BagSlots::slots().tooltips[name] = BagSlots::TooltipPanel{
      [instance] { return instance() != nullptr; },
      [instance] { return instance() ? instance()->size() : glm::vec2(0); },
      [instance](const TooltipData& d, const ItemData& e) {
        if (auto* s = instance()) s->SetToolTip(d, e);
      },
      [instance](glm::vec2 p) {
        if (auto* s = instance()) s->Show(p);
      },
      [instance] {
        if (auto* s = instance()) s->Hide();
      }};
}

void RegisterTooltipSlots() {
  ItemTooltipPanel::RegisterSlot<ToolTipSetting>("ToolTipSetting");
  ItemTooltipPanel::RegisterSlot<ToolTipSetting2>("ToolTipSetting2");
  ItemTooltipPanel::RegisterSlot<DressToolTipSetting>("DressToolTipSetting");
}

glm::vec2 ItemTooltipPanel::size() const {
  engine::GameObject* panel = toolTip.get();
  return panel ? ui::RectTransform::Of(*panel).size() : glm::vec2(0);
}

void ItemTooltipPanel::Show(glm::vec2 screenPos) {
  engine::GameObject* panel = toolTip.get();
  if (!panel) return;
  // Placed before it is activated, so it does not appear at its previous position first.
  ui::RectTransform::Of(*panel).setAnchoredPosition(screenPos);
  panel->SetActive(true);
}

void ItemTooltipPanel::Hide() { showObject(toolTip, false); }

void ItemTooltipPanel::viewInfo() {
  // make_id is what setDesign stored last, or 0 if it has not run.
  engine::Debug::Log("showOtherInfo" + std::to_string(make_id));
  HostMessage::showOtherInfo(make_id);
}

void ItemTooltipPanel::setDesign(const TooltipData& data) {
  // The text has to be set before the underline is drawn, since the line takes its width from it.
  putText(design, data.design);
  make_id = data.maker_id;
  // The underline is as wide as the name: it is drawn again for every name.
  if (ui::Text* text = design.get())
    if (auto* line = text->gameObject().GetComponent<TextUnderLine>()) line->CreatUnderLine();
}

void ItemTooltipPanel::showPartsOrDescription(const ProdutItem* item, const TooltipData& data) {
  clothsetItems.clear();
  // Category 100 marks a suit; without a record the description is shown.
  const bool suit = item && item->category_id == 100;
  showObject(clothset_panel, suit);
  showObject(decription_panel, !suit);
  if (!suit) {
    putText(describe, data.introduction);
    return;
  }
  clothsetItems = suitParts(item->custom_def);
  for (size_t i = 0; i < clothsetItems.size(); ++i) {
    const ProdutItemPtr& part = clothsetItems[i];
    // A part with is_diy 1 loads its image as well as its sprite.
    if (part->is_diy == 1) StartCoroutine(part->loadImage());
    StartCoroutine(part->loadSprite());
    // Set as soon as loading starts, so it does not mean that sp is there.
    part->isLoaded = true;
    // Parts beyond the slots are loaded but get no picture.
    if (i < itemImgDic.size()) StartCoroutine(setClothSprite(part, i));
  }
  // With 6 slots and 4 parts, i runs 6, 5 and empties slots 5 and 4; with 6 or more parts it does
  // not run.
  for (size_t i = itemImgDic.size(); i > clothsetItems.size(); --i)
    if (ui::Image* img = itemImgDic[i - 1].get()) img->sprite = Item::LookSprite(Item::kEmptyLook);
}

engine::Task ItemTooltipPanel::setClothSprite(ProdutItemPtr item, size_t i) {
  const auto loaded = [item] { return item->sp != nullptr; };
  co_await engine::until(loaded);
  // Checked again because the slots may have changed during the wait.
  if (i < itemImgDic.size())
    if (ui::Image* img = itemImgDic[i].get()) img->sprite = item->sp;
}

}  // namespace lumivale::InventorySystem
