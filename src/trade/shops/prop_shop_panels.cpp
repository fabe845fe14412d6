// The packaged template of the props shop: tabs, sub-tabs of the dress-up props, the goods list of
// two cells a row and the cell with its buy control, which opens the purchase dialog over the shop.

#include "inventory/items/count_dialog.h"
#include "trade/shops/buy_res_controoler.h"
#include "trade/shops/pro_shop_item.h"
#include "trade/shops/pro_shop_item_grid.h"
#include "trade/shops/shop_panel_frame.h"
#include "ui/prefabs.h"
#include "ui/widgets.h"

namespace lumivale::InventorySystem {

namespace {

// Used for both the cell's frame and the grid's layout, which must agree or cells would overlap or
// leave gaps. Two cells take 880 of the list's 900 width.
constexpr glm::vec2 kCellSize{440, 200};

void buildCell(engine::GameObject& root) {
  BuildGoodsCellFrame(root, kCellSize);
  auto* cell = root.AddComponent<ProShopItem>();
  // Needs BuildGoodsCellFrame to have run: it makes the "Toggle" child, and the result is used
  // without a null test.
  cell->toggle = root.FindChild("Toggle")->GetComponent<ui::Toggle>();
  cell->imgItem = ui::Widgets::MakeImage(&root, "Img", {140, 140}, {-140, 10});
  cell->name_text = ui::Widgets::Label(&root, "Name", {}, {260, 40}, {70, 60});
  cell->ogold_text = ui::Widgets::Label(&root, "OGold", {}, {200, 36}, {40, 15});
  // Shares the old price label's position, so it runs through the text. It stays hidden until
  // SetItem finds a differing old price, and lets taps through to the toggle.
  ui::Image* line = ui::Widgets::MakeImage(&root, "Line", {150, 3}, {40, 15});
  line->setColor({0.9f, 0.2f, 0.2f, 1});
  line->raycastTarget = false;
  line->gameObject().SetActive(false);
  cell->lineImg = &line->gameObject();
  cell->gold_text = ui::Widgets::Label(&root, "Gold", {}, {200, 36}, {40, -30});
  engine::Ref<ProShopItem> ref = cell;
  ui::Widgets::MakeButton(&root, "BtnBuy", "购买", {120, 60}, {140, -62})->onClick.AddListener([ref] {
    ProShopItem* c = ref.get();
    if (!c || c->itemid == 0) return;  // its goods have not come yet
    // The dialog is opened before buy, which fills only a dialog that is already its class's
    // Instance and otherwise returns without doing anything.
    if (ProShopItemGrid* grid = c->_scroller.get()) BuyResControoler::open(grid->gameObject());
    c->buy();
  });
}

void buildPanel(engine::GameObject& root) {
  const ShopPanelFrame frame = ShopPanelFrame::Build(root, "道具商城", {1000, 1500}, {900, 1060}, {0, -140});
  auto* grid = root.AddComponent<ProShopItemGrid>();
  grid->scroll = frame.scroll;
  grid->list.layout.cellsPerRow = 2;
  grid->list.layout.itemWidth = kCellSize.x;
  grid->list.layout.itemHeight = kCellSize.y;
  grid->list.layout.itemPadding = 10;
  grid->list.layout.itemShowCount = 12;
  engine::Ref<ProShopItemGrid> ref = grid;
  // The position of a label is the number given to ShowItems and the key in tabMarks, so the
  // labels must stay in the order of ProItemType's values.
  const auto tabs = ShopPanelFrame::TabRow(*frame.tabs, {"新品", "装扮", "礼包", "宝物"}, 200);
  for (size_t i = 0; i < tabs.size(); ++i) {
    grid->tabMarks[static_cast<int>(i)] = tabs[i]->gameObject().FindChild("Select");
    tabs[i]->onClick.AddListener([ref, i] {
      if (ProShopItemGrid* g = ref.get()) g->ShowItems(static_cast<int>(i));
    });
  }
  // Height 530 lies between the main tabs, at 1500 / 2 - 130 = 620, and the list's top edge, at
  // -140 + 1060 / 2 = 390.
  engine::GameObject* sub = ui::Widgets::Object(&root, "SubTabs", {900, 80}, {0, 530});
  grid->subTabs = sub;
  // The same order rule holds here for DressUpType. Five buttons of 160 with gaps of 10 take 840
  // of the row's 900.
  const auto subTabs = ShopPanelFrame::TabRow(*sub, {"动作", "坐骑", "服饰", "美容", "化妆"}, 160);
  for (size_t i = 0; i < subTabs.size(); ++i) {
    grid->subTabMarks[static_cast<int>(i)] = subTabs[i]->gameObject().FindChild("Select");
    subTabs[i]->onClick.AddListener([ref, i] {
      if (ProShopItemGrid* g = ref.get()) g->ShowDressUpItems(static_cast<int>(i));
    });
  }
  OnDialogClick(frame.close, grid, &ProShopItemGrid::close);
}

}  // namespace

void ProShopItemGrid::Register() {
  // A template already registered under the name is kept, so calling this again changes nothing.
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
  if (!ui::Prefabs::Has(kCell)) ui::Prefabs::Register(kCell, buildCell);
}

}  // namespace lumivale::InventorySystem
