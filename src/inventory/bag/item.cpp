/*
 * Runs one cell of the bag: it shows an entry's picture and number, or a fixed look for empty, VIP
 * and locked places, and answers touches. The looks have no flag of their own: IsNull and IsLock
 * read them back from the sprite's name and a negative gridIndex. An entry comes in through
 * SetItem, which starts the picture load as a coroutine and hands the tooltip its data; ToItemData
 * turns the cell back into an entry. A press selects the cell in InventoryManager, and a click
 * places a tooltip panel reached through BagSlots.
 */
#include "inventory/bag/item.h"

#include <algorithm>

#include "core/dialogs/result_tips.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/tips_opener.h"
#include "core/bus/e_model_message.h"
#include "engine/camera.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "inventory/bag/bag_slots.h"
#include "inventory/bag/inventory_manager.h"
#include "inventory/bag/item_grid.h"

namespace lumivale::InventorySystem {

namespace {
constexpr const char* kOpenGridTips = "开启8个服装格需要花费3200金币,确定开启吗?";
}  // namespace

std::shared_ptr<ui::Sprite> Item::LookSprite(const std::string& path) {
  // A packaged picture when the build has one; otherwise a clear texel, so the look still has its
  // name (the cell tells its looks apart by it).
  auto texture = engine::Resources::LoadTexture(path);
  if (!texture) texture = engine::Texture2D::Create(1, 1);
  auto sprite = ui::Sprite::FromTexture(texture);
  // The name is what follows the last slash, so "a/b/lock" becomes "lock", the form IsLock
  // compares with.
  const size_t slash = path.rfind('/');
  sprite->name = slash == std::string::npos ? path : path.substr(slash + 1);
  return sprite;
}

std::string Item::PictureName(const std::shared_ptr<ui::Sprite>& s) { return s ? s->name : std::string("alpha0"); }

void Item::Awake() {
  if (!image.get()) image = gameObject().GetComponent<ui::Image>();
}

// Turns an index over the whole bag into one on its page: with 35 cells a page, 34 stays 34 and 37
// becomes 2. A page size of zero returns the index unchanged, which avoids a division by zero.
int32_t Item::PageIndexOf(int32_t gridIndex) {
  const int32_t s = ItemGrid::Instance.get() ? ItemGrid::Instance->maxShowSum : ItemGrid::kMaxShowSum;
  if (gridIndex < s || s == 0) return gridIndex;
  return gridIndex % s;
}

// Both tests are needed: the negative gridIndex keeps an entry whose picture bears one of these
// names from counting as empty. A cell without a sprite matches neither name, so an item still
// waiting for its picture can be clicked.
bool Item::IsNull() const {
  const std::string n = sprite ? sprite->name : std::string();
  return (n == "alpha0" || n == "VIP") && gridIndex < 0;
}

bool Item::IsLock() const { return sprite && sprite->name == "lock" && gridIndex < 0; }

void Item::showSprite(std::shared_ptr<ui::Sprite> s) {
  sprite = std::move(s);
  if (ui::Image* img = image.get()) {
    img->sprite = sprite;
    // Without a picture (not loaded yet, or its download failed) the cell draws nothing but still
    // takes the finger: the item in it stays usable.
    img->SetAlpha(sprite ? 1.0f : 0.0f);
  }
}

void Item::showLook(const char* path) {
  ItemBase::Clear();
  // Half of the mark that IsNull and IsLock look for; the sprite's name is the other half.
  gridIndex = -1;
  showSprite(LookSprite(path));
}

void Item::SetNull() { showLook(kEmptyLook); }
void Item::SetNeedVipNull() { showLook(kVipLook); }
void Item::SetNeedLockNull() { showLook(kLockLook); }

void Item::SetItem(const ItemData& data) {
  ItemBase::SetItem(data);
  // Set before the coroutine starts, because pictureTask compares it with its own record to see
  // whether the cell still holds the same entry.
  proItem = data.proItem;
  StopAllCoroutines();
  StartCoroutine(pictureTask(data));
  if (ui::Text* t = sumText.get()) {
    t->setText(data.repeatable ? std::to_string(data.num) : std::string());
    t->gameObject().SetActive(data.repeatable);
    AddSum(data.num);
  }
  if (ToolTip* tip = tooltip.get()) {
    tip->displayData = data.tooltip;
    tip->itemData = data;
  }
}

// The entry is taken by value: the coroutine goes on after SetItem has returned, when a reference
// could dangle.
engine::Task Item::pictureTask(ItemData data) {
  ProdutItemPtr record = data.proItem;
  if (!record) co_return;
  if (record->sp) {
    showSprite(record->sp);
    co_return;
  }
  co_await record->loadSprite();
  // A cell given another entry meanwhile keeps that one's picture.
  if (record->sp && proItem == record) showSprite(record->sp);
}

void Item::Clear() {
  ItemBase::Clear();
  // Ends a picture load still waiting for this cell before its sprite is dropped.
  StopAllCoroutines();
  sum = 0;
  showSprite(nullptr);
  if (ui::Text* t = sumText.get()) t->gameObject().SetActive(false);
  if (ToolTip* tip = tooltip.get()) tip->displayData.Clear();
}

// The number comes from the cell's current sum, not from the entry once given to SetItem, and a
// cell without a sprite reports "alpha0" as its picture name.
ItemData Item::ToItemData() const {
  ItemData d = ItemBase::ToItemData();
  d.num = sum;
  d.equipmentType = EquipmentType::None;
  d.picName = PictureName(sprite);
  d.sprite = sprite;
  d.duration = 0;
  if (ToolTip* tip = tooltip.get()) d.tooltip = tip->displayData;
  d.proItem = proItem;
  return d;
}

void Item::AddSum(int32_t num) { ChangeSum(sum + num); }

void Item::ChangeSum(int32_t num) {
  // The inner max keeps the upper bound from falling below 1, which std::clamp requires. With
  // maxSum 20, 25 becomes 20 and 0 becomes 1.
  sum = std::clamp(num, 1, std::max(maxSum, 1));
  if (ui::Text* t = sumText.get()) t->setText(std::to_string(sum));
}

// Fills the cell and hands back what did not fit: sum 15 plus 10 with maxSum 20 leaves sum 20 and
// remainder 5. Unlike ChangeSum, it sets no lower limit.
void Item::AddSum(int32_t num, int32_t& remainder) {
  if (sum + num > maxSum) {
    remainder = sum + num - maxSum;
    sum = maxSum;
  } else {
    sum += num;
    remainder = 0;
  }
  if (ui::Text* t = sumText.get()) t->setText(std::to_string(sum));
}

void Item::OnPointerDown(ui::PointerEventData&) {
  if (IsNull()) return;
  // A locked cell is never selected; the press only opens the question, which carries OPEN_BG_GRID
  // as its message.
  if (IsLock()) {
    if (ResultTips* tips = TipsOpener::confirmDialog()) tips->init(kOpenGridTips, EModelMessage::OPEN_BG_GRID, std::any());
    return;
  }
  if (InventoryManager* m = InventoryManager::Instance.get()) m->SeletedItem(this);
}

void Item::OnPointerClick(ui::PointerEventData& eventData) {
  if (IsNull() || IsLock()) return;
  if (!uiCamera.get())
    if (engine::GameObject* cam = engine::GameObject::Find(kUiCameraObject)) uiCamera = cam->GetComponent<engine::Camera>();
  ToolTip* tip = tooltip.get();
  if (!tip) return;
  glm::vec2 local{0, 0};
  if (ui::RectTransform* rect = tip->canvas.get()) rect->ScreenPointToLocalPoint(eventData.position, uiCamera.get(), local);
  // Keyed by the tooltip's itemNum: the first panel is shown, the second is its counterpart and is
  // hidden. An itemNum not listed opens nothing.
  static const std::map<int32_t, std::pair<const char*, const char*>> kPanels{
      {0, {"ToolTipSetting", "ToolTipSetting2"}},
      {2, {"ToolTipSetting2", "ToolTipSetting"}},
      {3, {"SellToolTipSetting", "LeftSellToolTipSetting"}},
      {4, {"LeftSellToolTipSetting", "SellToolTipSetting"}},
      {5, {"DressToolTipSetting", "ToolTipSetting"}}};
  auto row = kPanels.find(tip->itemNum);
  if (row == kPanels.end()) return;
  auto& panels = BagSlots::slots().tooltips;
  auto hidden = panels.find(row->second.second);
  if (hidden != panels.end() && hidden->second.hide && (!hidden->second.exists || hidden->second.exists()))
    hidden->second.hide();
  auto shown = panels.find(row->second.first);
  if (shown == panels.end() || !shown->second.show) return;
  if (shown->second.exists && !shown->second.exists()) return;
  // With no size known the half-size offset is zero, so the panel is placed at the touched point
  // itself.
  const glm::vec2 size = shown->second.size ? shown->second.size() : glm::vec2(0);
  const glm::vec2 at = InventoryManager::GetPositionByRoughEdge(local, size, tip->showPosition);
  if (shown->second.setToolTip) shown->second.setToolTip(tip->displayData, tip->itemData);
  shown->second.show(at);
}

void Item::Use() { engine::Debug::Log(name); }

// Goes through the grid by dataID and the grid's current type, and leaves this cell's own fields
// alone; without a grid nothing happens.
void Item::Delete() {
  if (IsNull()) return;
  if (ItemGrid* grid = ItemGrid::Instance.get()) grid->RemoveItem(grid->currentType, dataID);
}

}  // namespace lumivale::InventorySystem
