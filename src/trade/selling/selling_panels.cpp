// The packaged templates of the sell panel: its three pages (selling own clothes, the own
// products, the sale records), the two grids of bag cells with their tooltips and the drag between
// them, and the rows of the two recycled lists.

#include "core/host/keyboard_router.h"
#include "inventory/bag/bag_cells.h"
#include "inventory/bag/bag_panel_controls.h"
#include "inventory/items/count_dialog.h"
#include "trade/selling/own_products.h"
#include "trade/selling/register_selling.h"
#include "trade/selling/sell_grids.h"
#include "trade/selling/to_sell_controller.h"
#include "ui/button.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {

using namespace InventorySystem;

namespace {

// The row names are used twice, by Register for the templates and by buildSellPanel for the lists
// that create the rows.
constexpr const char* kProductRow = "Prefabs/ProductItemRow";
constexpr const char* kRecordRow = "Prefabs/RecItemRow";
constexpr glm::vec2 kPanelSize{1040, 1500};
// Sizes the row template and the list's layout alike. If the two differed, rows would overlap or
// stand apart.
constexpr glm::vec2 kRowSize{940, 100};

// A tooltip of the sell panel with its action button.
template <class Tip>
Tip* sellTooltip(engine::GameObject& root, const char* name, const char* action, void (Tip::*act)()) {
  engine::GameObject* panel = ui::Widgets::Object(&root, name, {420, 420}, {0, 0});
  panel->AddComponent<ui::Image>();
  ClickTrigger::HitByTaps(*panel, ClickTrigger::kTooltipTag, {420, 420});
  auto* tip = panel->AddComponent<Tip>();
  tip->toolTip = panel;
  // The labels start empty and are filled by fillSellTooltip each time an item is set.
  tip->title = ui::Widgets::Label(panel, "Title", {}, {400, 40}, {0, 170});
  tip->type = ui::Widgets::Label(panel, "Type", {}, {400, 30}, {0, 130});
  tip->design = ui::Widgets::Label(panel, "Design", {}, {400, 30}, {0, 100});
  tip->timeout = ui::Widgets::Label(panel, "Timeout", {}, {400, 30}, {0, 70});
  tip->price = ui::Widgets::Label(panel, "Price", {}, {400, 30}, {0, 40});
  tip->level = ui::Widgets::Label(panel, "Level", {}, {400, 30}, {0, 10});
  tip->property = ui::Widgets::Label(panel, "Property", {}, {400, 30}, {0, -20});
  tip->describe = ui::Widgets::Label(panel, "Describe", {}, {400, 60}, {0, -70});
  // The member pointer decides what the button does: join for an own item, deJoin for a pack item.
  OnDialogClick(ui::Widgets::MakeButton(panel, "BtnAction", action, {160, 60}, {0, -170}), tip, act);
  // Hidden until an item's tooltip is called for.
  panel->SetActive(false);
  return tip;
}

// A field with the host's keyboard behind a tap.
ui::InputField* keyboardField(engine::GameObject* parent, const char* name, const char* label, float y,
                              ToSellController* c, void (ToSellController::*edit)()) {
  ui::Widgets::Label(parent, std::string(name) + "Label", label, {140, 60}, {-330, y});
  ui::InputField* field = ui::Widgets::MakeInputField(parent, name, {}, {300, 60}, {-110, y});
  if (auto* back = field->gameObject().GetComponent<ui::Image>()) back->setColor({0.88f, 0.88f, 0.88f, 1});
  // A tap on the field runs the controller's edit method, which asks the host for its keyboard and
  // passes the current text along.
  OnDialogClick(field->gameObject().AddComponent<ui::Button>(), c, edit);
  return field;
}

// Builds both grids, the price form and the tooltips, and wires them to the controller. Tooltips
// and the drag item are built on the root, not the page, so they are not part of what a tab
// switches off.
void buildSellPage(engine::GameObject& root, engine::GameObject* page, ToSellController* c) {
  ui::RectTransform* canvas = &ui::RectTransform::Of(root);
  // The own clothes: five rows of five.
  engine::GameObject* own = ui::Widgets::Object(page, "OwnGrid", {560, 560}, {-220, 240});
  own->AddComponent<ui::Image>()->setColor({0.9f, 0.9f, 0.92f, 1});
  auto* ownGrid = own->AddComponent<ToSellItemGrid>();
  // The count must match the grid's maxShowSum of 25, or ShowItems and GetPageSum would disagree
  // with the cells there are.
  for (int i = 0; i < 25; ++i) {
    // Columns come from the remainder and rows from the quotient: cell 7 is column 2, row 1, at x
    // 0 and y 108. Tooltip role 3 and drag pair 2 must agree with the bag's slots.
    Item* cell = MakeBagCell(own, MouseDrag::kFirstPanelCell, {-216.0f + 108 * (i % 5), 216.0f - 108 * (i / 5)}, 3, canvas, 2);
    // ShowItems fills the cells in this order, so the order of the list is the order on screen.
    ownGrid->itemList.push_back(cell);
    ownGrid->itemPos.push_back(&cell->gameObject());
  }
  // The pack: four rows of two.
  engine::GameObject* pack = ui::Widgets::Object(page, "PackGrid", {240, 450}, {330, 295});
  pack->AddComponent<ui::Image>()->setColor({1, 0.9f, 0.6f, 0.2f});
  ui::Widgets::Label(page, "PackTitle", "出售的物品", {240, 40}, {330, 545});
  auto* packGrid = pack->AddComponent<ToSellItemGrid1>();
  // Eight cells, as the constructor of ToSellItemGrid1 sets maxShowSum to 8.
  for (int i = 0; i < 8; ++i) {
    // Cell 5 is column 1, row 2, at x 54 and y -54. The pack shares drag pair 2 with the own
    // clothes but has tooltip role 4.
    Item* cell = MakeBagCell(pack, MouseDrag::kSecondPanelCell, {-54.0f + 108 * (i % 2), 162.0f - 108 * (i / 2)}, 4, canvas, 2);
    packGrid->itemList.push_back(cell);
    packGrid->itemPos.push_back(&cell->gameObject());
  }
  auto* view = page->AddComponent<ToSellView>();
  view->currentPage = ui::Widgets::Label(page, "CurrentPage", {}, {60, 40}, {-260, -70});
  ui::Widgets::Label(page, "PageSlash", "/", {30, 40}, {-220, -70});
  view->pageSum = ui::Widgets::Label(page, "PageSum", {}, {60, 40}, {-180, -70});
  // The cast gives the object the same class as the member pointer, since PrevPage belongs to the
  // shared base.
  OnDialogClick(ui::Widgets::MakeButton(page, "BtnPrev", "上一页", {140, 60}, {-400, -70}), static_cast<SellItemGridBase*>(ownGrid),
                &SellItemGridBase::PrevPage);
  OnDialogClick(ui::Widgets::MakeButton(page, "BtnNext", "下一页", {140, 60}, {-40, -70}), static_cast<SellItemGridBase*>(ownGrid),
                &SellItemGridBase::NextPage);

  // These three fields are the ones Register hands to the keyboard router, so typed text arrives
  // in them.
  c->name = keyboardField(page, "Name", "名称", -170, c, &ToSellController::editName);
  c->gold = keyboardField(page, "Gold", "金", -250, c, &ToSellController::editGold);
  c->money = keyboardField(page, "Money", "铜", -330, c, &ToSellController::editMoney);
  c->tips = ui::Widgets::Label(page, "Tips", {}, {700, 50}, {0, -410});
  OnDialogClick(ui::Widgets::MakeButton(page, "BtnSell", "出售", {200, 80}, {220, -200}), c, &ToSellController::btnSell);
  OnDialogClick(ui::Widgets::MakeButton(page, "BtnCancle", "取消", {200, 80}, {220, -300}), c, &ToSellController::btnCancle);

  sellTooltip<SellToolTipSetting>(root, "SellToolTip", "加入", &SellToolTipSetting::join);
  sellTooltip<LeftSellToolTipSetting>(root, "LeftSellToolTip", "取回", &LeftSellToolTipSetting::deJoin);
  MakeDragItem(root, kPanelSize);
}

template <class Grid>
void buildListPage(engine::GameObject* page, const char* rowPrefab) {
  // Wires one scroll view to a list component on the page. Grid chooses the request and the kind
  // of records, rowPrefab the look of a row, and the two must fit together.
  ui::ScrollRect* scroll = ui::Widgets::MakeScrollView(page, "Scroll View", {960, 1000}, {960, 0}, {0, 60});
  auto* grid = page->AddComponent<Grid>();
  grid->scroll = scroll;
  grid->content = scroll->content;
  grid->rowPrefab = rowPrefab;
  grid->layout.itemWidth = kRowSize.x;
  grid->layout.itemHeight = kRowSize.y;
  grid->layout.itemPadding = 5;
  // A row and its gap take 105, and the view is 1000 high. With a row cut off at each end up to 11
  // can be partly in view, for example with tops from 95 above the upper edge to 955 below it.
  grid->layout.itemShowCount = 11;
}

void buildSellPanel(engine::GameObject& root) {
  MakeDialogRoot(root, kPanelSize);
  // Added before the pages, because the sell page's fields and buttons are bound to it.
  auto* c = root.AddComponent<ToSellController>();
  ui::Widgets::Label(&root, "Title", "出售服装", {400, 60}, {0, 700});
  // The three pages lie on the same spot, so no more than one should be active at a time.
  engine::GameObject* pages[3] = {ui::Widgets::Object(&root, "SellPage", {1000, 1300}, {0, -40}),
                                  ui::Widgets::Object(&root, "ProductsPage", {1000, 1300}, {0, -40}),
                                  ui::Widgets::Object(&root, "RecordsPage", {1000, 1300}, {0, -40})};
  buildSellPage(root, pages[0], c);
  buildListPage<MyProItemGrid>(pages[1], kProductRow);
  buildListPage<SellRecItemGrid>(pages[2], kRecordRow);
  // Both lists start hidden, which leaves the sell page as the first one seen.
  pages[1]->SetActive(false);
  pages[2]->SetActive(false);
  // The pages: a list loads when its page is first shown.
  const char* labels[3] = {"出售", "我的商品", "销售记录"};
  for (int i = 0; i < 3; ++i) {
    // The listener keeps its own list of references, because the pages array is gone when this
    // function returns.
    std::vector<engine::Ref<engine::GameObject>> all{pages[0], pages[1], pages[2]};
    ui::Widgets::MakeButton(&root, "Tab" + std::to_string(i), labels[i], {220, 70}, {-250.0f + 250 * i, 620})
        ->onClick.AddListener([all, i] {
          // Sets every page on each press, so it does not matter which one was open before. A page
          // that no longer exists is passed over.
          for (int k = 0; k < 3; ++k)
            if (engine::GameObject* p = all[static_cast<size_t>(k)].get()) p->SetActive(k == i);
        });
  }
  OnDialogClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {140, 70}, {440, 700}), c, &ToSellController::close);
}

// A row of either list: its picture, the texts and (own products) the take-off.
template <class Row>
void buildRow(engine::GameObject& root, bool takeOff) {
  auto& rect = ui::RectTransform::Of(root);
  // With anchors and pivot at the top left, a row's position is the offset of its own corner from
  // the top left corner of its parent.
  rect.setAnchors({0, 1}, {0, 1});
  rect.setPivot({0, 1});
  rect.setSizeDelta(kRowSize);
  root.AddComponent<ui::Image>()->setColor({1, 1, 1, 0.15f});
  auto* row = root.AddComponent<Row>();
  row->imgItem = ui::Widgets::MakeImage(&root, "Img", {90, 90}, {-420, 0});
  // Both members point to the one picture, so code that uses either of them changes the same
  // image.
  row->image = row->imgItem;
  row->text_name = ui::Widgets::Label(&root, "Name", {}, {260, 40}, {-220, 22});
  row->text_price = ui::Widgets::Label(&root, "Price", {}, {200, 36}, {-220, -24});
  row->text_num = ui::Widgets::Label(&root, "Num", {}, {80, 36}, {-50, 22});
  row->text_time = ui::Widgets::Label(&root, "Time", {}, {300, 36}, {110, -24});
  // Own products show their state and can be taken off, while sale records name the buyer instead.
  // The references of the other kind stay empty.
  if (takeOff) {
    row->text_status = ui::Widgets::Label(&root, "Status", {}, {120, 36}, {60, 22});
    // The cast matches the member pointer, as take_off belongs to RecRow and not to the row's own
    // type.
    OnDialogClick(ui::Widgets::MakeButton(&root, "BtnTakeOff", "下架", {120, 60}, {390, 0}), static_cast<RecRow*>(row), &RecRow::take_off);
  } else {
    row->text_buyer = ui::Widgets::Label(&root, "Buyer", {}, {200, 36}, {110, 22});
  }
}

}  // namespace

// The class and field names must equal those that the edit methods pass to openKeyboard, otherwise
// typed text would not find its field.
void ToSellController::Register() {
  KeyboardRouter::Register("ToSellController", "name", &ToSellController::name);
  KeyboardRouter::Register("ToSellController", "money", &ToSellController::money);
  KeyboardRouter::Register("ToSellController", "gold", &ToSellController::gold);
  // A template already registered under the name is kept, so a second call does not replace it.
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildSellPanel);
  // The lambda fixes the row type and the take-off flag, since a builder is handed just the root
  // object.
  if (!ui::Prefabs::Has(kProductRow)) ui::Prefabs::Register(kProductRow, [](engine::GameObject& r) { buildRow<ProductItem>(r, true); });
  if (!ui::Prefabs::Has(kRecordRow)) ui::Prefabs::Register(kRecordRow, [](engine::GameObject& r) { buildRow<RecItem>(r, false); });
}

}  // namespace lumivale
