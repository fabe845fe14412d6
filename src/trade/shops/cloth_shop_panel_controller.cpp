/*
 * Builds the clothes shop panel in code and steers it while it is open. buildPanel lays out the
 * controls and binds their taps to the panel, the mall grid or a product cell. Start fetches the
 * backdrop and enters the fitting room; after that the sex and category tabs go to whichever of
 * the two lists is active, and closePanel leaves the room before it closes the dialog. The room
 * and both grids are reached through their static Instance, and a call is skipped when there is
 * none. ClothShopView copies the mall's page numbers into its labels.
 */
#include "trade/shops/cloth_shop_panel_controller.h"

#include <string>
#include <vector>

#include "core/dialogs/bottom.h"
#include "core/dialogs/popup.h"
#include "core/dialogs/single_instance.h"
#include "engine/resources.h"
#include "inventory/items/count_dialog.h"
#include "trade/mall/cloth_shop_item_grid.h"
#include "trade/mall/shop_item.h"
#include "trade/shops/cloth_res_item_grid.h"
#include "trade/shops/cloth_shop_manager.h"
#include "trade/shops/shop_panel_frame.h"
#include "ui/image.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/toggle_group.h"
#include "ui/widgets.h"

namespace lumivale {

using namespace InventorySystem;

namespace {

// Smaller than the cell spacing of 340 by 205, which leaves gaps of 20 across and 15 down.
constexpr glm::vec2 kMallCell{320, 190};

// One product cell of the mall: picture, name, amounts, maker, prices; try on, buy, give.
ShopItem* buildMallCell(engine::GameObject& parent, int k) {
  // Cells fill row by row, three to a row: k = 5 is column 2 of row 1 and lands at (340, 10). The
  // last row, for k = 6 to 8, is centred at -195, so its lower edge at -290 stays clear of the
  // page controls at -330.
  const glm::vec2 at{-340.0f + 340.0f * static_cast<float>(k % 3), 215.0f - 205.0f * static_cast<float>(k / 3)};
  engine::GameObject& go = *ui::Widgets::Object(&parent, "ShopItem" + std::to_string(k), kMallCell, at);
  go.AddComponent<ui::Image>()->setColor({1, 1, 1, 0.15f});
  auto* cell = go.AddComponent<ShopItem>();
  cell->imgItem = ui::Widgets::MakeImage(&go, "Img", {110, 110}, {-95, 25});
  cell->name_text = ui::Widgets::Label(&go, "Name", {}, {190, 34}, {60, 70});
  cell->author_text = ui::Widgets::Label(&go, "Author", {}, {190, 30}, {60, 40});
  ui::Widgets::Label(&go, "NumLabel", "总数", {60, 30}, {-10, 10});
  cell->num_text = ui::Widgets::Label(&go, "Num", {}, {50, 30}, {45, 10});
  ui::Widgets::Label(&go, "RemindLabel", "剩余", {60, 30}, {90, 10});
  cell->remindnum_text = ui::Widgets::Label(&go, "Remind", {}, {50, 30}, {140, 10});
  cell->gold_text = ui::Widgets::Label(&go, "Gold", {}, {60, 30}, {-10, -20});
  ui::Widgets::Label(&go, "GoldUnit", "金", {30, 30}, {30, -20});
  cell->money_text = ui::Widgets::Label(&go, "Money", {}, {70, 30}, {80, -20});
  ui::Widgets::Label(&go, "MoneyUnit", "铜", {30, 30}, {130, -20});
  engine::Ref<ShopItem> ref = cell;
  // The listener copies ref and op, because this function's locals are gone when a tap comes. The
  // Ref gives null once the cell is destroyed, and the tap is then dropped.
  const auto control = [&](const char* name, const char* label, float x, void (ShopItem::*op)()) {
    ui::Widgets::MakeButton(&go, name, label, {96, 46}, {x, -68})->onClick.AddListener([ref, op] {
      if (ShopItem* c = ref.get()) (c->*op)();
    });
  };
  control("BtnTry", "试穿", -105, &ShopItem::tryPro);
  control("BtnBuy", "购买", 0, &ShopItem::buy);
  control("BtnGive", "赠送", 105, &ShopItem::give);
  cell->give_panel = ui::Widgets::Object(&go, "GivePanel", {1, 1});
  // The cell has no product yet, so it starts hidden.
  go.SetActive(false);
  return cell;
}

void buildPanel(engine::GameObject& root) {
  // The whole screen, clear above the lists: the fitting room shows through.
  ui::RectTransform::Of(root).Stretch();
  Pavoni::Popup::MakePopup(root, ui::Color::Clear(), 0.25f);
  auto* panel = root.AddComponent<ClothShopPanelController>();
  engine::Ref<ClothShopPanelController> ref = panel;
  // ref is captured by reference here but copied into the listener, which outlives buildPanel.
  const auto on = [&ref](ui::Button* b, auto action) {
    b->onClick.AddListener([ref, action] {
      if (ClothShopPanelController* p = ref.get()) action(*p);
    });
  };
  ui::Button* fitting = ui::Widgets::MakeButton(&root, "BtnFitting", "试衣间", {160, 90}, {-440, 880});
  // The picture lies on the button and would take its taps if it were a raycast target. Start
  // finds it by the path BtnFitting/Backdrop, so both names must stay in step with that lookup.
  ui::Widgets::MakeImage(&fitting->gameObject(), "Backdrop", {60, 80}, {-50, 0})->raycastTarget = false;
  on(fitting, [](ClothShopPanelController& p) { p.toShopScene(); });
  on(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {140, 90}, {450, 880}), [](ClothShopPanelController& p) { p.closePanel(); });

  engine::GameObject* lists = ui::Widgets::Object(&root, "Lists", {1080, 1000}, {0, -460});
  lists->AddComponent<ui::Image>()->setColor({0.1f, 0.1f, 0.15f, 0.92f});
  const auto modes = ShopPanelFrame::TabRow(*ui::Widgets::Object(lists, "Modes", {1000, 80}, {0, 450}), {"商城", "系统服装"}, 240);
  on(modes[0], [](ClothShopPanelController& p) { p.showMall(true); });
  on(modes[1], [](ClothShopPanelController& p) { p.showMall(false); });
  const auto sexes = ShopPanelFrame::TabRow(*ui::Widgets::Object(lists, "SexTabs", {1000, 80}, {0, 370}), {"女生", "男生"}, 200);
  // Sexes count from 1: the first tab sends 1 and the second 2. The categories below count from 0.
  for (int s = 0; s < 2; ++s) on(sexes[static_cast<size_t>(s)], [s](ClothShopPanelController& p) { p.sexTab(s + 1); });
  const auto kinds = ShopPanelFrame::TabRow(*ui::Widgets::Object(lists, "Categories", {1000, 80}, {0, 290}),
                                            {"发型", "头饰", "服装", "鞋子", "脸部"}, 180);
  for (int c = 0; c < 5; ++c) on(kinds[static_cast<size_t>(c)], [c](ClothShopPanelController& p) { p.categoryTab(c); });

  // The mall: nine products a page and the page controls.
  engine::GameObject* mall = ui::Widgets::Object(lists, "Mall", {1040, 720}, {0, -110});
  auto* grid = mall->AddComponent<ClothShopItemGrid>();
  for (int k = 0; k < grid->maxShowSum; ++k) {
    ShopItem* cell = buildMallCell(*mall, k);
    // Both lists are filled in the same order, so entry k of each refers to the same cell.
    grid->itemList.push_back(cell);
    grid->itemGridList.push_back(&cell->gameObject());
  }
  engine::Ref<ClothShopItemGrid> mallRef = grid;
  const auto page = [&](const char* name, const char* label, float x, void (ClothShopItemGrid::*op)()) {
    ui::Widgets::MakeButton(mall, name, label, {160, 60}, {x, -330})->onClick.AddListener([mallRef, op] {
      if (ClothShopItemGrid* g = mallRef.get()) (g->*op)();
    });
  };
  page("BtnPrev", "上一页", -250, &ClothShopItemGrid::PrevPage);
  page("BtnNext", "下一页", 250, &ClothShopItemGrid::NextPage);
  auto* view = mall->AddComponent<ClothShopView>();
  view->currentPage = ui::Widgets::Label(mall, "currentPage", {}, {60, 50}, {-40, -330});
  ui::Widgets::Label(mall, "Slash", "/", {30, 50}, {0, -330});
  view->pageSum = ui::Widgets::Label(mall, "pageSum", {}, {60, 50}, {40, -330});
  panel->mallList = mall;

  // The system clothes: the scrolled list, two to a row.
  engine::GameObject* system = ui::Widgets::Object(lists, "System", {1040, 720}, {0, -110});
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(system, "Scroll View", {1000, 700}, {1000, 0}, {0, 0});
  // The group sits on the content because cells are made under it and look for a group on their
  // parent. With switching off allowed, the list may have no cell selected.
  scroll->content->gameObject().AddComponent<ui::ToggleGroup>()->allowSwitchOff = true;
  auto* clothes = system->AddComponent<ClothResItemGrid>();
  clothes->scroll = scroll;
  // Two cells of 490 take 980 of the view's 1000 units of width.
  clothes->list.layout.cellsPerRow = 2;
  clothes->list.layout.itemWidth = 490;
  clothes->list.layout.itemHeight = 170;
  clothes->list.layout.itemPadding = 10;
  clothes->list.layout.itemShowCount = 10;
  // Only the mall starts active, which is what makes the tabs act on it first.
  system->SetActive(false);
  panel->systemList = system;
}

}  // namespace

// The panel template is registered once; later calls find it by name and leave it alone.
void ClothShopPanelController::Register() {
  ClothResItemGrid::RegisterCell();
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
}

void ClothShopPanelController::Awake() { ClaimSingleInstance(Instance, this); }

// A panel that does not hold Instance must not clear it for the one that does.
void ClothShopPanelController::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void ClothShopPanelController::Start() {
  // A backdrop set before Start is kept. When loading fails it stays null, and the null picture is
  // what the button and the fitting room receive.
  if (!backdrop)
    if (auto texture = engine::Resources::LoadTexture(kBackdrop)) backdrop = ui::Sprite::FromTexture(texture);
  if (engine::GameObject* picture = gameObject().FindChild("BtnFitting/Backdrop"))
    if (auto* image = picture->GetComponent<ui::Image>()) image->sprite = backdrop;
  // The system clothes start at the user's own sex, as the mall does.
  if (ClothResItemGrid* clothes = ClothResItemGrid::Instance.get()) clothes->setCurrentSex(static_cast<int>(sexOfUser()));
  // The shop opens in its fitting room.
  toShopScene();
}

void ClothShopPanelController::toShopScene() {
  if (ClothShopManager* room = ClothShopManager::Instance.get()) room->toShopScene(backdrop);
}

// Read from the object's active state rather than a flag of its own, so it cannot drift from what
// showMall did. A missing mall list counts as not shown, and the tabs then go to the system
// clothes.
bool ClothShopPanelController::mallShown() const {
  const engine::GameObject* mall = mallList.get();
  return mall && mall->activeSelf();
}

// One list is switched on as the other goes off; hiding keeps the objects, so switching back
// builds nothing anew.
void ClothShopPanelController::showMall(bool mall) {
  if (engine::GameObject* m = mallList.get()) m->SetActive(mall);
  if (engine::GameObject* s = systemList.get()) s->SetActive(!mall);
}

// The else belongs to the mallShown test: with the mall shown but its grid gone, the tap does
// nothing rather than reach the hidden system clothes.
void ClothShopPanelController::sexTab(int sexIndex) {
  if (mallShown()) {
    if (ClothShopItemGrid* mall = ClothShopItemGrid::Instance.get()) mall->ShowSexItems(sexIndex);
  } else if (ClothResItemGrid* clothes = ClothResItemGrid::Instance.get()) {
    clothes->ShowSexItems(sexIndex);
  }
}

// typeIndex runs from 0 to 4 in the order of the category labels, so moving a label changes what
// its tab asks for.
void ClothShopPanelController::categoryTab(int typeIndex) {
  if (mallShown()) {
    if (ClothShopItemGrid* mall = ClothShopItemGrid::Instance.get()) mall->ShowItems(typeIndex);
  } else if (ClothResItemGrid* clothes = ClothResItemGrid::Instance.get()) {
    clothes->ShowItems(typeIndex);
  }
}

void ClothShopPanelController::closePanel() {
  if (ClothShopManager* room = ClothShopManager::Instance.get()) room->backMainScene();
  closeDialog(gameObject());
  if (Bottom* bottom = Bottom::Instance.get()) bottom->gameObject().SetActive(true);
}

}  // namespace lumivale

namespace lumivale::InventorySystem {

// Compares each frame and writes a label only on a change: going from page 1 to 2 rewrites
// currentPage and leaves pageSum alone. The shown values start at -1, so the first page number of
// 0 or more is written too. Without a mall grid the labels keep their last text.
void ClothShopView::LateUpdate() {
  const ClothShopItemGrid* mall = ClothShopItemGrid::Instance.get();
  if (!mall) return;
  if (mall->page != shownPage_) {
    shownPage_ = mall->page;
    if (ui::Text* t = currentPage.get()) t->setText(std::to_string(shownPage_));
  }
  if (mall->pageSum != shownSum_) {
    shownSum_ = mall->pageSum;
    if (ui::Text* t = pageSum.get()) t->setText(std::to_string(shownSum_));
  }
}

}  // namespace lumivale::InventorySystem
