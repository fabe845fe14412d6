/*
 * Builds the farm's interface, popups, list cells and rows out of ui objects, and registers one
 * builder per resource name. A builder lays out its root, adds the component that drives it and
 * stores in that component's fields the texts and objects to be filled or switched later; no farm
 * data is loaded here. Buttons look up their target at tap time, through the class's Instance for
 * a panel and through a Ref for a cell, so a tap without a live target does nothing. The row size
 * given to a list must agree with the size its cell builder uses.
 */
#include "farm/land/farm_panels.h"

#include <functional>
#include <string>

#include "core/dialogs/popup.h"
#include "core/dialogs/popup_opener.h"
#include "core/widgets/circle_image.h"
#include "farm/land/farm_friend_grid.h"
#include "farm/land/farm_manager.h"
#include "farm/land/farm_msg_grid.h"
#include "farm/land/farm_openers.h"
#include "farm/land/farm_opr_panel.h"
#include "farm/land/farm_shop_grid.h"
#include "farm/land/farm_store_grid.h"
#include "farm/land/my_seed_grid.h"
#include "ui/horizontal_layout_group.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/toggle_group.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

using namespace InventorySystem;
using engine::GameObject;

constexpr ui::Color kPanelColour{0.98f, 0.94f, 0.82f, 1};
constexpr ui::Color kInk{0.25f, 0.17f, 0.08f, 1};
constexpr ui::Color kBarColour{0.36f, 0.55f, 0.25f, 0.92f};
constexpr ui::Color kCellColour{0.93f, 0.85f, 0.66f, 1};

ui::Text* label(GameObject* parent, const std::string& name, const std::string& text, glm::vec2 size, glm::vec2 at,
                int fontSize = 30, ui::Color colour = kInk) {
  ui::Text* t = ui::Widgets::Label(parent, name, text, size, at);
  t->setFontSize(fontSize);
  t->setColor(colour);
  return t;
}

// A button whose tap calls `action` on the live instance of T (found again at each tap).
template <class T>
ui::Button* button(GameObject* parent, const std::string& name, const std::string& text, glm::vec2 size, glm::vec2 at,
                   void (T::*action)()) {
  // The listener captures only the method pointer, never a panel pointer, so it suits classes with
  // one Instance at a time. Cells, of which many live at once, bind a Ref to themselves instead.
  ui::Button* b = ui::Widgets::MakeButton(parent, name, text, size, at);
  b->onClick.AddListener([action] {
    if (T* t = T::Instance.get()) (t->*action)();
  });
  return b;
}

// Shared start of the popups: it already puts an Image on the root, so a builder calling it adds
// only its own component and children. The root's size must be set here because the children are
// placed by fixed offsets from its centre.
GameObject& popupRoot(GameObject& root, glm::vec2 size) {
  ui::RectTransform::Of(root).setSizeDelta(size);
  root.AddComponent<ui::Image>()->setColor(kPanelColour);
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  return root;
}

// A group object holding a caption and a value text.
GameObject* pair(GameObject* parent, const std::string& name, const std::string& caption, glm::vec2 at, ui::Text** value) {
  // Caption and value meet without overlapping: the caption spans -280 to -80 and the value -80 to
  // 260, inside a group reaching from -280 to 280. The group is returned so that a row can be
  // hidden as a whole, while the value text goes out through the pointer.
  GameObject* group = ui::Widgets::Object(parent, name, {560, 50}, at);
  label(group, "Caption", caption, {200, 50}, {-180, 0});
  *value = label(group, "Value", "", {340, 50}, {90, 0});
  return group;
}

// ---- the farm interface ----

void buildFarmUI(GameObject& root) {
  // Over the whole canvas and catching nothing itself: taps between its bars reach the tiles.
  ui::RectTransform::Of(root).Stretch();
  GameObject* top = ui::Widgets::Object(&root, "Top", {1080, 170});
  auto& topRect = ui::RectTransform::Of(*top);
  // Anchored to the middle of the canvas's top edge; the offset of -85 is half the bar's height of
  // 170, which puts the bar flush with that edge at any canvas height.
  topRect.setAnchors({0.5f, 1}, {0.5f, 1});
  topRect.setAnchoredPosition({0, -85});
  top->AddComponent<ui::Image>()->setColor(kBarColour);
  GameObject* owner = ui::Widgets::Object(top, "UserImg", {130, 130}, {-455, 0});
  owner->AddComponent<CircleImage>();
  owner->AddComponent<ui::Button>()->onClick.AddListener([] {
    if (FarmManager* m = FarmManager::Instance.get()) m->showFarmUserInfo();
  });
  label(top, "Nickname", "", {330, 60}, {-210, 20}, 34, ui::Color::White());
  // Numbers and units are separate labels, so a change of the remaining time rewrites only "Day"
  // and "Hour".
  GameObject* fertility = ui::Widgets::Object(top, "FertilizePanel", {380, 60}, {-200, -40});
  label(fertility, "Caption", "肥力:", {90, 50}, {-140, 0}, 28, ui::Color::White());
  label(fertility, "Day", "0", {60, 50}, {-70, 0}, 28, ui::Color::White());
  label(fertility, "DayUnit", "天", {40, 50}, {-25, 0}, 28, ui::Color::White());
  label(fertility, "Hour", "0", {60, 50}, {30, 0}, 28, ui::Color::White());
  label(fertility, "HourUnit", "小时", {80, 50}, {95, 0}, 28, ui::Color::White());
  // Built hidden, as is the home button below: neither shows until something activates it.
  label(top, "FertilizeEff", "施肥成功!", {260, 60}, {160, -40}, 34, {1, 0.9f, 0.3f, 1})->gameObject().SetActive(false);
  button<FarmManager>(top, "BtnNews", "动态", {150, 80}, {260, 30}, &FarmManager::btnShowMsg);
  ui::Button* home = button<FarmManager>(top, "BtnHome", "回家", {150, 80}, {430, 30}, &FarmManager::enterMyFarm);
  home->gameObject().SetActive(false);

  GameObject* bar = ui::Widgets::Object(&root, "Bottom", {1080, 160});
  auto& barRect = ui::RectTransform::Of(*bar);
  // The mirror of the top bar: anchored to the bottom edge and raised by 80, half of its height of
  // 160.
  barRect.setAnchors({0.5f, 0}, {0.5f, 0});
  barRect.setAnchoredPosition({0, 80});
  bar->AddComponent<ui::Image>()->setColor(kBarColour);
  struct Entry {
    const char* name;
    const char* text;
    std::function<void()> action;
  };
  // Each action looks up its opener or manager when tapped, not now. That is what lets the bar be
  // built before the openers, which are only added further down.
  const Entry entries[] = {
      {"BtnFriends", "好友", [] { if (auto* o = FarmFriendOpener::Instance.get()) o->open(); }},
      {"BtnMessages", "留言", [] { if (auto* o = FarmMessageOpener::Instance.get()) o->open(); }},
      {"BtnStore", "仓库", [] { if (auto* o = FarmStoreOpener::Instance.get()) o->open(); }},
      {"BtnShop", "商店", [] { if (auto* o = FarmShopOpener::Instance.get()) o->open(); }},
      {"BtnFertilize", "施肥", [] { if (auto* m = FarmManager::Instance.get()) m->BtnAddFertility(); }},
      {"BtnBack", "返回", [] { if (auto* m = FarmManager::Instance.get()) m->quiteFarmScence(); }},
  };
  // Six buttons 160 wide at a step of 180 have their centres at -450, -270, -90, 90, 270 and 450.
  // The outer edges reach 530 on either side, just within the bar's 540, so a seventh entry needs
  // a smaller step.
  float x = -450;
  for (const Entry& e : entries) {
    ui::Button* b = ui::Widgets::MakeButton(bar, e.name, e.text, {160, 100}, {x, 0});
    b->onClick.AddListener(e.action);
    x += 180;
  }
  GameObject* openers = ui::Widgets::Object(&root, "Openers", {0, 0});
  openers->AddComponent<ui::Image>()->setColor(ui::Color::Clear());
  // The image is fully transparent, and with raycastTarget off it takes no taps, in keeping with
  // the root that lets taps through to the tiles.
  openers->GetComponent<ui::Image>()->raycastTarget = false;
  // The openers live as long as the farm interface, each on an object of its own. The land panel
  // and the seed picker have openers here but no button in the bar.
  ui::Widgets::Object(openers, "FarmOprOpener")->AddComponent<FarmOprOpener>();
  ui::Widgets::Object(openers, "FarmMySeedOpener")->AddComponent<FarmMySeedOpener>();
  ui::Widgets::Object(openers, "FarmShopOpener")->AddComponent<FarmShopOpener>();
  ui::Widgets::Object(openers, "FarmStoreOpener")->AddComponent<FarmStoreOpener>();
  ui::Widgets::Object(openers, "FarmFriendOpener")->AddComponent<FarmFriendOpener>();
  ui::Widgets::Object(openers, "FarmMessageOpener")->AddComponent<FarmMessageOpener>();
}

// ---- the land panel ----

void buildOprPanel(GameObject& root) {
  // Holds two layouts in one panel. The growth stage and yield rows share the place at 240, the
  // harvest and surplus rows the one at 180, and the same goes for two pairs of buttons. All are
  // built active, so whoever fills the panel must leave just one of each pair showing.
  popupRoot(root, {720, 760});
  auto* panel = root.AddComponent<FarmOprPanel>();
  // One variable serves all six rows: pair overwrites it, so each value has to be stored in its
  // field before the next call.
  ui::Text* value = nullptr;
  panel->plantName = label(&root, "PlantName", "", {600, 60}, {0, 320}, 38);
  panel->growthstage_obj = pair(&root, "GrowthStage", "成长:", {0, 240}, &value);
  panel->growthstage_text = value;
  panel->harvest_obj = pair(&root, "Harvest", "成熟还需:", {0, 180}, &value);
  panel->harvest_text = value;
  panel->state_obj = pair(&root, "State", "状态:", {0, 120}, &value);
  panel->state_text = value;
  panel->waterDrop_obj = pair(&root, "WaterDrop", "水分:", {0, 60}, &value);
  panel->waterDrop_text = value;
  panel->yield_obj = pair(&root, "Yield", "产量:", {0, 240}, &value);
  panel->yield_text = value;
  panel->surplus_obj = pair(&root, "Surplus", "剩余:", {0, 180}, &value);
  panel->surplus_text = value;
  button<FarmOprPanel>(&root, "BtnWater", "浇水", {200, 90}, {-220, -60}, &FarmOprPanel::Watering);
  button<FarmOprPanel>(&root, "BtnWeed", "除草", {200, 90}, {0, -60}, &FarmOprPanel::weed);
  button<FarmOprPanel>(&root, "BtnInsect", "除虫", {200, 90}, {220, -60}, &FarmOprPanel::Insecticidal);
  // Shovel and pick occupy the same spot, as do the grow-fast and harvest buttons below. The
  // leading & applies to the whole expression, so the field receives the button's GameObject and
  // can switch the entire button.
  panel->shovel_obj = &button<FarmOprPanel>(&root, "BtnShovel", "铲除", {200, 90}, {-220, -170}, &FarmOprPanel::Shovel)->gameObject();
  panel->pick_obj = &button<FarmOprPanel>(&root, "BtnPick", "采摘", {200, 90}, {-220, -170}, &FarmOprPanel::pickup)->gameObject();
  panel->growfast_btn =
      &button<FarmOprPanel>(&root, "BtnGrowFast", "加速", {200, 90}, {0, -170}, &FarmOprPanel::grow_fast)->gameObject();
  // Harvest and pick run the same method, pickup; they differ in caption and place only.
  panel->harvest_btn =
      &button<FarmOprPanel>(&root, "BtnHarvest", "收获", {200, 90}, {0, -170}, &FarmOprPanel::pickup)->gameObject();
  button<FarmOprPanel>(&root, "BtnClose", "关闭", {200, 90}, {220, -170}, &FarmOprPanel::closePanel);
}

// ---- horizontal strips: the seed picker and the friends list ----

// A scroll view 500 wide whose content is centred on it, as wide as `contentWidth`, its left edge at
// the viewport's left: content at (width / 2 - 250, 6).
GameObject* strip(GameObject* parent, const char* name, glm::vec2 at, float contentWidth, float height, float spacing) {
  // The viewport is 20 higher than the content, which leaves a margin above and below the cells.
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(parent, name, {500, height + 20}, {contentWidth, height}, at);
  scroll->vertical = false;
  GameObject* content = &scroll->content->gameObject();
  auto& rect = ui::RectTransform::Of(*content);
  // The position set below is that of the content's centre, so it holds only with anchors and
  // pivot in the middle. Another pivot would shift the strip sideways.
  rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.setPivot({0.5f, 0.5f});
  rect.setSizeDelta({contentWidth, height});
  // With a content width of 1000 the centre lands at 250, and the left edge at 250 - 500 = -250,
  // the left edge of the 500 wide viewport. Without this shift the strip would open at its middle.
  content->transform().setLocalPosition({contentWidth / 2 - 250, 6, 0});
  // The layout group places the cells in a row, so the cells need no positions of their own; the
  // vertical lists have no such group.
  auto* layout = content->AddComponent<ui::HorizontalLayoutGroup>();
  layout->padding = {7, 7, 0, 0};
  layout->spacing = spacing;
  layout->childAlignment = ui::TextAnchor::MiddleLeft;
  return content;
}

// Serves seeds and farm items alike. Both titles lie at one place, as do both texts for an empty
// list, and all four are handed to the grid as objects for it to switch between.
void buildSeedPanel(GameObject& root) {
  popupRoot(root, {620, 520});
  auto* grid = root.AddComponent<MySeedGrid>();
  grid->seed_title = &label(&root, "SeedTitle", "我的种子", {400, 60}, {0, 210}, 36)->gameObject();
  grid->fertilizer_title = &label(&root, "FertilizerTitle", "我的道具", {400, 60}, {0, 210}, 36)->gameObject();
  GameObject* none = ui::Widgets::Object(&root, "NoList", {560, 260}, {0, 20});
  grid->noListPanel = none;
  grid->seed_Text = &label(none, "SeedText", "仓库里没有种子，去商店看看吧", {540, 60}, {0, 0})->gameObject();
  grid->fertilizer_Text = &label(none, "FertilizerText", "仓库里没有道具，去商店看看吧", {540, 60}, {0, 0})->gameObject();
  // The list and the empty notice cover the same area, so they must not show together; the panel
  // starts with the list.
  none->SetActive(false);
  GameObject* list = ui::Widgets::Object(&root, "List", {560, 260}, {0, 20});
  grid->listPanel = list;
  // The content is made wide enough for seven cell strides from the start; strip itself does not
  // widen it for more.
  grid->content = strip(list, "Scroll View", {0, 0}, 7 * MySeedGrid::kCellStride + 7, 200, 7);
  button<MySeedGrid>(&root, "BtnShop", "商店", {200, 80}, {-120, -200}, &MySeedGrid::gotoShop);
  button<MySeedGrid>(&root, "BtnClose", "关闭", {200, 80}, {120, -200}, &MySeedGrid::close);
}

void buildSeedCell(GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({200, 200});
  root.AddComponent<ui::Image>()->setColor(kCellColour);
  // The grid reaches the picture and texts through this component's fields, so a new part of the
  // cell needs both an object here and a field there.
  auto* cell = root.AddComponent<MySeedItem>();
  cell->fruitImg = ui::Widgets::MakeImage(&root, "FruitImg", {110, 110}, {0, 25});
  cell->name_text = label(&root, "Name", "", {190, 40}, {0, -60}, 26);
  // The count sits in the upper right corner: centred at 60 and 80 wide, it ends at 100, the edge
  // of the 200 wide cell.
  cell->num_text = label(&root, "Num", "", {80, 36}, {60, 75}, 24);
}

void buildFriendPanel(GameObject& root) {
  popupRoot(root, {620, 480});
  auto* grid = root.AddComponent<FarmFriendGrid>();
  label(&root, "Title", "好友农场", {400, 60}, {0, 190}, 36);
  // As in the seed picker, the width comes from a fixed number of strides, here the grid's own
  // kTemplateRows. The height of 240 matches the rows made by buildFriendRow.
  grid->content = strip(&root, "Scroll View", {0, 10}, FarmFriendGrid::kTemplateRows * FarmFriendGrid::kRowStride + 7, 240, 7);
  button<FarmFriendGrid>(&root, "BtnClose", "关闭", {200, 80}, {0, -190}, &FarmFriendGrid::close);
}

void buildFriendRow(GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({220, 240});
  root.AddComponent<ui::Image>()->setColor(kCellColour);
  auto* b = root.AddComponent<ui::Button>();
  auto* row = root.AddComponent<FarmFriendItem>();
  // Many rows exist at once, so the tap must reach this very row and not a shared Instance. The
  // Ref is checked at the tap in case the row is gone by then.
  engine::Ref<FarmFriendItem> ref = row;
  b->onClick.AddListener([ref] {
    if (FarmFriendItem* r = ref.get()) r->visitFriendFarm();
  });
  GameObject* face = ui::Widgets::Object(&root, "FriendImg", {130, 130}, {0, 35});
  row->friendImg = face->AddComponent<CircleImage>();
  // The picture covers much of the row; with its raycastTarget off the row's own button gets the
  // taps made on it.
  row->friendImg.get()->raycastTarget = false;
  row->name_text = label(&root, "Name", "", {210, 40}, {0, -60}, 26);
  row->status_text = &label(&root, "Status", "可收获", {120, 34}, {0, -95}, 22, {0.8f, 0.2f, 0.1f, 1})->gameObject();
  // Hidden at first, so a row does not claim a ripe crop before the friend's data says so.
  row->status_text->SetActive(false);
}

// ---- vertical lists: the shop, the storehouse and the messages ----

template <class Grid>
GameObject* list(GameObject& root, Grid& grid, glm::vec2 size, glm::vec2 at, int rowWidth, int rowHeight) {
  // The content starts with no height, since the number of rows is not known yet; the shop and
  // storehouse grids call UpdateContentSize once they have loaded their lists.
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(&root, "Scroll View", size, {size.x, 0}, at);
  GameObject* content = &scroll->content->gameObject();
  // The grid needs the content and the row size before it can place a row. The size must equal
  // that of the cell's root, for example 400 by 110 for the shop, or rows would overlap or leave
  // gaps.
  grid.content = content;
  grid.itemWidth = rowWidth;
  grid.itemHeight = rowHeight;
  // Scrolling is passed on to the grid, which decides what to show for the new position. The Ref
  // keeps a late scroll event from reaching a grid that is gone.
  engine::Ref<Grid> ref = &grid;
  scroll->onValueChanged.AddListener([ref](glm::vec2 pos) {
    if (Grid* g = ref.get()) g->OnValueChanged(pos);
  });
  return content;
}

void buildShopPanel(GameObject& root) {
  popupRoot(root, {900, 1100});
  auto* grid = root.AddComponent<FarmShopGrid>();
  label(&root, "Title", "农场商店", {400, 60}, {0, 500}, 38);
  // The group has to sit on the content, the parent of the cells: each cell joins its parent's
  // group when it is filled, and this is what keeps a single entry marked.
  list(root, *grid, {400, 800}, {-230, 40}, 400, 110)->AddComponent<ui::ToggleGroup>();
  // Everything about the chosen entry, buying included, is a child of this object, so hiding it
  // also removes the buy button while nothing is chosen.
  GameObject* info = ui::Widgets::Object(&root, "SelectInfo", {420, 800}, {215, 40});
  grid->selectInfo_Panel = info;
  grid->name_txt = label(info, "Name", "", {400, 60}, {0, 340}, 34);
  grid->type_txt = label(info, "Type", "", {400, 50}, {0, 270});
  grid->gold_txt = label(info, "Gold", "", {400, 50}, {0, 210});
  grid->money_txt = label(info, "Money", "", {400, 50}, {0, 150});
  grid->level_txt = label(info, "Level", "", {400, 50}, {0, 90});
  grid->desc_txt = label(info, "Desc", "", {400, 160}, {0, -30}, 26);
  button<FarmShopGrid>(info, "BtnMinus", "-", {80, 80}, {-140, -200}, &FarmShopGrid::reMindNum);
  ui::InputField* quantity = ui::Widgets::MakeInputField(info, "BuyNum", "1", {140, 80}, {0, -200});
  // The start value is set before the listener is added, so it does not trigger onValuaChange.
  quantity->setText("1");
  grid->input_buynum = quantity;
  engine::Ref<FarmShopGrid> ref = grid;
  // The new text is ignored because onValuaChange reads the field through input_buynum, which is
  // why that field is assigned first.
  quantity->onValueChanged.AddListener([ref](const std::string&) {
    if (FarmShopGrid* g = ref.get()) g->onValuaChange();
  });
  button<FarmShopGrid>(info, "BtnPlus", "+", {80, 80}, {140, -200}, &FarmShopGrid::addNum);
  button<FarmShopGrid>(info, "BtnKeyboard", "输入", {120, 70}, {0, -290}, &FarmShopGrid::editBuynum);
  button<FarmShopGrid>(info, "BtnBuy", "购买", {200, 90}, {0, -380}, &FarmShopGrid::buy);
  button<FarmShopGrid>(&root, "BtnClose", "关闭", {200, 80}, {-230, -470}, &FarmShopGrid::close);
}

// A list cell that is a toggle of its parent's group; turning on selects it.
template <class Cell>
Cell* toggleCell(GameObject& root, glm::vec2 size) {
  // The offsets of the picture and name further down are fixed and do not follow `size`: they fit
  // the 400 by 110 that both callers pass, with the picture from -185 to -95 and the name from -60
  // to 180.
  ui::RectTransform::Of(root).setSizeDelta(size);
  auto* background = root.AddComponent<ui::Image>();
  background->setColor(kCellColour);
  auto* toggle = root.AddComponent<ui::Toggle>();
  toggle->targetGraphic = background;
  auto* cell = root.AddComponent<Cell>();
  engine::Ref<Cell> ref = cell;
  // In a group, marking one cell also turns another off. Only the turning on selects, otherwise
  // the cell losing its mark would compete for the details.
  toggle->onValueChanged.AddListener([ref](bool on) {
    if (Cell* c = ref.get(); c && on) c->select();
  });
  // The mark of the cell that is on: a bar along its foot.
  ui::Image* mark = ui::Widgets::MakeImage(&root, "Checkmark", {size.x, 8}, {0, -size.y / 2 + 4});
  // For a height of 110 the bar's centre is at -51, so its 8 units reach exactly down to the lower
  // edge at -55.
  mark->setColor({0.85f, 0.45f, 0.1f, 1});
  mark->raycastTarget = false;
  // Invisible to match a toggle that starts off; as the toggle's graphic, the mark is then shown
  // and hidden by the toggle itself.
  mark->SetAlpha(0);
  toggle->graphic = mark;
  cell->fruitImg = ui::Widgets::MakeImage(&root, "FruitImg", {90, 90}, {-140, 0});
  cell->name_text = label(&root, "Name", "", {240, 50}, {60, 0}, 30);
  return cell;
}

// The size repeats the row size that buildShopPanel gives to list; change both together.
void buildShopCell(GameObject& root) { toggleCell<FarmShopItem>(root, {400, 110}); }

void buildStorePanel(GameObject& root) {
  popupRoot(root, {900, 1100});
  auto* grid = root.AddComponent<FarmStoreGrid>();
  auto* popups = root.AddComponent<Pavoni::PopupOpener>();
  // FarmStoreGrid::sellAll opens the confirmation on this same object under the same constant.
  popups->popupPrefab = FarmStoreGrid::kSellAllPanel;
  label(&root, "Title", "农场仓库", {400, 60}, {0, 500}, 38);
  list(root, *grid, {400, 800}, {-230, 40}, 400, 110)->AddComponent<ui::ToggleGroup>();
  // Has no quantity field, unlike the shop: sell sends only the id of the marked stack. The grid's
  // input_buynum therefore stays unset.
  GameObject* info = ui::Widgets::Object(&root, "SelectInfo", {420, 800}, {215, 40});
  grid->selectInfo_Panel = info;
  grid->name_txt = label(info, "Name", "", {400, 60}, {0, 340}, 34);
  grid->type_txt = label(info, "Type", "", {400, 50}, {0, 270});
  grid->money_txt = label(info, "Money", "", {400, 50}, {0, 210});
  button<FarmStoreGrid>(info, "BtnSell", "出售", {200, 90}, {0, -250}, &FarmStoreGrid::sell);
  button<FarmStoreGrid>(&root, "BtnSellAll", "全部出售", {240, 80}, {120, -470}, &FarmStoreGrid::sellAll);
  button<FarmStoreGrid>(&root, "BtnClose", "关闭", {200, 80}, {-230, -470}, &FarmStoreGrid::close);
}

void buildStoreCell(GameObject& root) {
  auto* cell = toggleCell<FarmStoreItem>(root, {400, 110});
  // Only storehouse cells carry a count, so it is added here and not in toggleCell.
  cell->num_text = label(&root, "Num", "", {80, 40}, {160, -30}, 24);
}

void buildSellAllPanel(GameObject& root) {
  popupRoot(root, {600, 340});
  // The confirmation keeps no list of its own: agree reads the items from the storehouse grid,
  // which should still be open beneath it.
  root.AddComponent<FarmSellAllGrid>();
  label(&root, "Question", FarmSellAllGrid::kQuestion, {540, 120}, {0, 60});
  button<FarmSellAllGrid>(&root, "BtnAgree", "确定", {200, 80}, {-120, -100}, &FarmSellAllGrid::agree);
  button<FarmSellAllGrid>(&root, "BtnReject", "取消", {200, 80}, {120, -100}, &FarmSellAllGrid::reject);
}

void buildMsgPanel(GameObject& root) {
  popupRoot(root, {840, 1000});
  auto* grid = root.AddComponent<FarmMsgGrid>();
  label(&root, "Title", "农场留言", {400, 60}, {0, 450}, 38);
  // The returned content gets no ToggleGroup, since message rows cannot be chosen.
  list(root, *grid, {780, 780}, {0, 20}, 780, 80);
  button<FarmMsgGrid>(&root, "BtnClose", "关闭", {200, 80}, {0, -430}, &FarmMsgGrid::close);
}

void buildMsgRow(GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({780, 80});
  root.AddComponent<ui::Image>()->setColor(kCellColour);
  auto* row = root.AddComponent<FarmMsgItem>();
  // The message spans -380 to 160 and the time 160 to 380, so they meet without overlapping and
  // leave 10 at each end of the 780 wide row.
  row->msg_text = label(&root, "Msg", "", {540, 70}, {-110, 0}, 26);
  row->time_text = label(&root, "Time", "", {220, 70}, {270, 0}, 22);
}

}  // namespace

// Only stores the factories; nothing is built until a name is asked for. The names are the
// constants the grids and openers use, so a panel added here must be listed under the same
// constant its user passes.
void RegisterFarmPanels() {
  const std::pair<const char*, ui::Prefabs::Factory> panels[] = {
      {FarmManager::kInterfacePanel, buildFarmUI},  {FarmOprPanel::kPanel, buildOprPanel},
      {MySeedGrid::kPanel, buildSeedPanel},         {MySeedGrid::kCell, buildSeedCell},
      {FarmShopGrid::kPanel, buildShopPanel},       {FarmShopGrid::kCell, buildShopCell},
      {FarmStoreGrid::kPanel, buildStorePanel},     {FarmStoreGrid::kCell, buildStoreCell},
      {FarmStoreGrid::kSellAllPanel, buildSellAllPanel}, {FarmFriendGrid::kPanel, buildFriendPanel},
      {FarmFriendGrid::kRow, buildFriendRow},       {FarmMsgGrid::kPanel, buildMsgPanel},
      {FarmMsgGrid::kRow, buildMsgRow},
  };
  // A name already registered keeps its factory, so calling this again changes nothing and an
  // earlier registration wins.
  for (const auto& [name, factory] : panels)
    if (!ui::Prefabs::Has(name)) ui::Prefabs::Register(name, factory);
}

}  // namespace lumivale
