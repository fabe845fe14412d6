// The packaged template of the furniture shop: a tab per furniture type, the goods list of three
// cells a row and the cell with its buy control, which opens the purchase dialog over the shop.

#include "inventory/items/count_dialog.h"
#include "trade/shops/buy_res_controoler.h"
#include "trade/shops/furniture_shop_item.h"
#include "trade/shops/furniture_shop_item_grid.h"
#include "trade/shops/shop_panel_frame.h"
#include "ui/prefabs.h"
#include "ui/widgets.h"

namespace lumivale::InventorySystem {

namespace {

// Three cells of 290 take 870 of the 900 units of the list's width.
constexpr glm::vec2 kCellSize{290, 260};

// The frame comes first because it is expected to supply the Toggle child, which is used below
// without a null check.
void buildCell(engine::GameObject& root) {
  BuildGoodsCellFrame(root, kCellSize);
  auto* cell = root.AddComponent<FurnitureShopItem>();
  cell->toggle = root.FindChild("Toggle")->GetComponent<ui::Toggle>();
  cell->imgItem = ui::Widgets::MakeImage(&root, "Img", {150, 150}, {0, 40});
  cell->name_text = ui::Widgets::Label(&root, "Name", {}, {270, 36}, {0, -55});
  ui::Widgets::Label(&root, "GoldUnit", "金", {40, 36}, {-40, -95});
  cell->gold_text = ui::Widgets::Label(&root, "Gold", {}, {80, 36}, {-95, -95});
  ui::Widgets::Label(&root, "MoneyUnit", "铜", {40, 36}, {60, -95});
  cell->money_text = ui::Widgets::Label(&root, "Money", {}, {80, 36}, {5, -95});
  engine::Ref<FurnitureShopItem> ref = cell;
  ui::Widgets::MakeButton(&root, "BtnBuy", "购买", {90, 50}, {95, -95})->onClick.AddListener([ref] {
    FurnitureShopItem* c = ref.get();
    if (!c || c->itemid == 0) return;  // its goods have not come yet
    // The dialog is opened before buy runs, because buy fills BuyResControoler::Instance and does
    // nothing when there is none.
    if (FurnitureShopItemGrid* grid = c->_scroller.get()) BuyResControoler::open(grid->gameObject());
    c->buy();
  });
}

// Builds the panel around one grid. Its tabs hold only a Ref to that grid and a type number, so a
// tap after the grid is destroyed is ignored.
void buildPanel(engine::GameObject& root) {
  const ShopPanelFrame frame = ShopPanelFrame::Build(root, "家具商城", {1000, 1500}, {900, 1000}, {0, -180});
  auto* grid = root.AddComponent<FurnitureShopItemGrid>();
  grid->scroll = frame.scroll;
  grid->list.layout.cellsPerRow = 3;
  grid->list.layout.itemWidth = kCellSize.x;
  grid->list.layout.itemHeight = kCellSize.y;
  grid->list.layout.itemPadding = 10;
  grid->list.layout.itemShowCount = 15;
  engine::Ref<FurnitureShopItemGrid> ref = grid;
  // The order is the type numbering: the first name is type 200 and the last 209, the range isType
  // accepts. Moving a name would make its tab fetch another type's goods.
  const std::vector<std::string> names{"坐具", "桌子", "植物", "电器", "娱乐", "户外", "墙饰", "地板", "装饰", "其他"};
  engine::GameObject* second = ui::Widgets::Object(&root, "Tabs2", {960, 80}, {0, 530});
  for (int row = 0; row < 2; ++row) {
    // Row 0 takes names 0 to 4 and row 1 names 5 to 9, so there must be at least ten.
    const std::vector<std::string> labels(names.begin() + row * 5, names.begin() + row * 5 + 5);
    const auto tabs = ShopPanelFrame::TabRow(row == 0 ? *frame.tabs : *second, labels, 170);
    for (size_t i = 0; i < tabs.size(); ++i) {
      // For the third tab of the second row, row = 1 and i = 2 give 200 + 5 + 2 = 207, which is
      // name 7 in the list.
      const int type = 200 + row * 5 + static_cast<int>(i);
      // markTabs switches this child on for the current type and off for the others.
      grid->tabMarks[type] = tabs[i]->gameObject().FindChild("Select");
      tabs[i]->onClick.AddListener([ref, type] {
        if (FurnitureShopItemGrid* g = ref.get()) g->ShowItems(type);
      });
    }
  }
  OnDialogClick(frame.close, grid, &FurnitureShopItemGrid::close);
}

}  // namespace

// Panel and cell are checked separately, so whichever is already registered is kept.
void FurnitureShopItemGrid::Register() {
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
  if (!ui::Prefabs::Has(kCell)) ui::Prefabs::Register(kCell, buildCell);
}

}  // namespace lumivale::InventorySystem
