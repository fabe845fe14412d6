/*
 * Lets the user drag an item from one cell to another. Pressing hides the cell's own picture and
 * shows a copy on the shared DragItem, dragging moves that copy, and releasing restores the cell
 * before the drop is judged. The names of the two cells tell whether the item stays in its panel
 * or crosses over. A crossing changes the data first and the two cells last: dragType 1 puts
 * clothes on or takes them off, dragType 2 moves goods between the sell list and the sell pack.
 */
#include "inventory/bag/mouse_drag.h"

#include <charconv>

#include "core/dialogs/single_instance.h"
#include "core/state/user.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "inventory/bag/bag_scene_manager.h"
#include "inventory/bag/bag_slots.h"
#include "inventory/bag/item_grid.h"
#include "inventory/bag/item_grid2.h"
#include "scene/avatars/spawn_point_hero.h"

namespace lumivale::InventorySystem {

namespace {
// A count text that reads as the whole number 1 is not shown; any other text is.
bool showsCount(const ui::Text* text) {
  if (!text) return false;
  const std::string& t = text->text();
  int value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The whole text must parse, so "1" is hidden but "1x" is shown. An empty text does not parse
  // and counts as shown.
  const bool whole = ec == std::errc() && end == t.data() + t.size();
  return !(whole && value == 1);
}

void clearCell(Item& cell) {
  cell.Clear();
  cell.SetNull();
}

// The cell given its own item back after a drop that moved nothing: it keeps its place in the
// grid, so that an item whose picture has not come yet is still an item to tap, not an empty cell.
void giveBack(Item& cell, const ItemData& data) {
  // Read before the cell is cleared and written back last, so the position survives whatever the
  // calls between do to it.
  const int32_t at = cell.GridIndex();
  clearCell(cell);
  cell.SetItem(data);
  cell.setGridIndex(at);
}

// The user's avatar in the scene refuses an item it cannot show by throwing; the drop stands.
template <class F>
void guardedAvatarCall(F&& f) {
  // Clothes are moved and the server is told around this call, so an exception here must not cut
  // the move short.
  try {
    f();
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("own avatar: ") + e.what());
  }
}

// The cell under the finger: the object hit, or the nearest one above it that is a cell.
Item* cellAt(engine::GameObject* hit) { return hit ? hit->GetComponentInParent<Item>() : nullptr; }
}  // namespace

// Switches the picture back on, but the count only when it is worth showing, so a single item does
// not gain a "1" after a drag.
void DisplayStruct::Display() {
  if (ui::Image* img = itemImage.get()) img->gameObject().SetActive(true);
  if (ui::Text* t = numText.get()) t->gameObject().SetActive(showsCount(t));
}

void DisplayStruct::Hide() {
  if (ui::Image* img = itemImage.get()) img->gameObject().SetActive(false);
  if (ui::Text* t = numText.get()) t->gameObject().SetActive(false);
}

void DragItem::Awake() { ClaimSingleInstance(Instance, this); }
void DragItem::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

// Looks at the whole hierarchy, so an image under a hidden parent counts as not enabled.
bool DragItem::Enabled() const { return itemImage.get() && itemImage->gameObject().activeInHierarchy(); }

void DragItem::Hide() {
  if (ui::Text* t = numberText.get()) t->gameObject().SetActive(false);
  if (ui::Image* img = itemImage.get()) img->gameObject().SetActive(false);
  else engine::Debug::Log("DragItem's Image is null");
}

void DragItem::SetPosition(float x, float y) {
  if (ui::Image* img = itemImage.get()) ui::RectTransform::Of(img->gameObject()).setAnchoredPosition({x, y});
}

// Copies a cell's look onto the dragged picture. Without an image the previous picture stays;
// without a text the count is hidden.
void DragItem::Display(ui::Image* image, ui::Text* text) {
  ui::Image* own = itemImage.get();
  if (!own) {
    engine::Debug::Log("DragItem's Image is null");
    return;
  }
  if (image) own->sprite = image->sprite;
  if (text && numberText.get()) numberText->setText(text->text());
  own->gameObject().SetActive(true);
  if (ui::Text* n = numberText.get()) n->gameObject().SetActive(text && showsCount(text));
}

void DragItem::Display(std::shared_ptr<ui::Sprite> picture, int32_t num) {
  ui::Image* own = itemImage.get();
  if (!own) return;
  own->sprite = std::move(picture);
  own->gameObject().SetActive(true);
  if (ui::Text* n = numberText.get()) {
    n->setText(std::to_string(num));
    // The same rule as showsCount, applied to the number itself: a count of 1 is hidden.
    n->gameObject().SetActive(num != 1);
  }
}

void MouseDrag::Start() {
  if (engine::GameObject* c = engine::GameObject::Find("Canvas")) rootCanvas = c->GetComponent<ui::Canvas>();
  rawPos = glm::vec3(ui::RectTransform::Of(gameObject()).anchoredPosition(), 0);
  targetRectTrans = &ui::RectTransform::Of(gameObject());
}

void MouseDrag::follow(const ui::PointerEventData& eventData) {
  DragItem* drag = DragItem::Instance.get();
  if (!drag) return;
  // Looks for the canvas again if Start did not find it.
  if (!rootCanvas.get())
    if (engine::GameObject* c = engine::GameObject::Find("Canvas")) rootCanvas = c->GetComponent<ui::Canvas>();
  if (ui::Image* img = drag->itemImage.get())
    if (engine::GameObject* holder = img->gameObject().parent())
      ui::RectTransform::Of(*holder).ScreenPointToLocalPoint(eventData.position, eventData.pressEventCamera, curPos);
  drag->SetPosition(curPos);
  // Copied again on each move, so a cell picture that arrives during the drag shows up under the
  // finger.
  drag->Display(display.itemImage.get(), display.numText.get());
}

void MouseDrag::OnPointerDown(ui::PointerEventData& eventData) {
  if (!drags(eventData)) return;
  // Checked before the cell is hidden; otherwise its item would vanish with nothing shown under
  // the finger.
  if (!DragItem::Instance.get()) {
    engine::Debug::Log("DragItem's instance is null");
    return;
  }
  display.Hide();
  follow(eventData);
}

void MouseDrag::OnDrag(ui::PointerEventData& eventData) {
  if (!drags(eventData)) return;
  BagSceneManager::isDrag = true;
  if (!DragItem::Instance.get()) return;
  follow(eventData);
}

void MouseDrag::OnPointerUp(ui::PointerEventData& eventData) {
  // Reset ahead of every return, so a release cannot leave the flag set.
  BagSceneManager::isDrag = false;
  if (!drags(eventData)) return;
  DragItem* drag = DragItem::Instance.get();
  if (!drag) {
    engine::Debug::Log("DragItem's instance is null");
    return;
  }
  // Done before the drop is judged, so the returns below leave the cell visible again.
  display.Display();
  drag->Hide();
  Item* self = gameObject().GetComponent<Item>();
  if (!self) return;
  // Taken before any cell is cleared, because the moves below empty this cell and then fill the
  // target from the copy.
  const ItemData data = self->ToItemData();
  Item* target = cellAt(eventData.pointerCurrentRaycast.get());
  engine::GameObject* hit = eventData.pointerCurrentRaycast.get();
  if (!hit) return;
  const std::string& from = gameObject().name();
  // The object's name tells which panel a cell belongs to; a cell with another name moves nothing.
  if (from != kFirstPanelCell && from != kSecondPanelCell) return;
  const std::string onto = target ? target->gameObject().name() : std::string();
  // A drop outside the two panels, or back on the same cell, returns the item.
  if (!target || (onto != kFirstPanelCell && onto != kSecondPanelCell) || target == self) {
    giveBack(*self, data);
    return;
  }
  if (from == onto) {
    // Both facts about the target are read before it is overwritten. An occupied target swaps
    // items with this cell, and a free one just takes the item.
    const bool targetEmpty = target->IsNull();
    const ItemData other = target->ToItemData();
    clearCell(*self);
    if (!targetEmpty) {
      self->SetItem(other);
      clearCell(*target);
    }
    target->SetItem(data);
    return;
  }
  // Moves between the panels only onto a free cell; a locked cell is not free.
  if (!target->IsNull()) return;
  if (from == kFirstPanelCell) moveIntoSecond(*self, *target, data);
  else moveIntoFirst(*self, *target, data);
}

// The refusals come first and return before anything has changed, so a refused item stays in its
// cell.
void MouseDrag::moveIntoSecond(Item& self, Item& target, const ItemData& data) {
  const ProdutItemPtr& record = data.proItem;
  auto& slots = BagSlots::slots();
  if (dragType == 2) {
    auto& pack = slots.sellPack;
    const bool packExists = pack.exists && pack.exists();
    // An existing pack takes only items that have a record and that its accepts hook, if set,
    // approves. Without a pack this test is skipped.
    if (packExists && (!record || (pack.accepts && !pack.accepts(*record)))) return;
    if (slots.sellList.exists && slots.sellList.exists() && slots.sellList.RemoveItem) slots.sellList.RemoveItem(data.id, 1);
    if (packExists && pack.AddItem) pack.AddItem(data);
  } else if (dragType == 1) {
    // Only categories 101 to 107 can be worn here; 100 and 108 are both refused.
    if (!record || record->category_id < 101 || record->category_id > 107) return;
    // The record's value is one higher than the user's: sex 0 matches dress_sex 1, and sex 1
    // matches 2. Without a user the test is skipped.
    if (User::instance && User::instance->sex + 1 != record->dress_sex) return;
    // Has to come before the removal from the bag: AddItem refuses when the cells are used up, and
    // the item would then be in neither grid.
    if (ItemGrid2* worn = ItemGrid2::Instance.get())
      if (!worn->AddItem(data)) return;
    // The removal by id does not redraw, which leaves the two cells to be updated by hand at the
    // end.
    if (ItemGrid* bag = ItemGrid::Instance.get()) bag->RemoveItem(bag->currentType, data.id);
    const std::string text = record->toJson().dump();
    if (BagSceneManager* view = BagSceneManager::Instance.get()) view->AddElement(text);
    if (SpawnPointHero* hero = SpawnPointHero::instance.get()) guardedAvatarCall([&] { hero->AddElement(text); });
    // The server learns of the change as it does from the tooltips, so both agree.
    BagSceneManager::updateServer(1, data.id);
  }
  clearCell(self);
  target.SetItem(data);
}

// The way back has no checks for category, sex or room.
void MouseDrag::moveIntoFirst(Item& self, Item& target, const ItemData& data) {
  auto& slots = BagSlots::slots();
  if (dragType == 2) {
    if (slots.sellList.exists && slots.sellList.exists() && slots.sellList.AddItem) slots.sellList.AddItem(data);
    auto& pack = slots.sellPack;
    if (pack.exists && pack.exists() && pack.RemoveItem) pack.RemoveItem(data.id, 1);
  } else if (dragType == 1) {
    // The item joins whichever bag tab is in view.
    if (ItemGrid* bag = ItemGrid::Instance.get()) bag->AddItem(bag->currentType, data);
    if (ItemGrid2* worn = ItemGrid2::Instance.get()) worn->RemoveItem(data.id);
    // Without a record there is nothing to take off the avatar, but the server is still told.
    if (const ProdutItemPtr& record = data.proItem) {
      const std::string text = record->toJson().dump();
      if (BagSceneManager* view = BagSceneManager::Instance.get()) view->DelElement(text);
      if (SpawnPointHero* hero = SpawnPointHero::instance.get()) guardedAvatarCall([&] { hero->DelElement(text); });
    }
    // Sends 2 for taking off, where moveIntoSecond sends 1 for putting on.
    BagSceneManager::updateServer(2, data.id);
  }
  // The source is emptied before the target is filled; with a dragType other than 1 or 2 this is
  // all that happens.
  clearCell(self);
  target.SetItem(data);
}

}  // namespace lumivale::InventorySystem
